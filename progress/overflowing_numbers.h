// Stored JSON may hold a number literal too large for a double (1e999). The
// browser reads such a literal as Infinity and writes it back as null, but
// nlohmann refuses the whole text at it, which would throw away a player's
// entire progress over one member. This pass turns each such literal into
// null before parsing, so only that member falls back to its default.
#pragma once

#include <string>
#include <string_view>

namespace orvalith {

// The text with every well-formed number literal outside strings that
// overflows a double replaced by null; everything else is left byte for byte,
// malformed literals included, so broken text stays broken.
std::string overflowingNumbersAsNull(std::string_view text);

}  // namespace orvalith
