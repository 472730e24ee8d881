// Fetches a text that JavaScript has encoded and is holding for us (see the
// two-step string return in js_imports.h).
#pragma once

#include <optional>
#include <string>

namespace orvalith::web {

// length is what the producing import returned; a negative length means no
// text and gives an empty string.
std::string takePendingText(int length);
// As above, but nothing for a negative length.
std::optional<std::string> takeOptionalText(int length);

}  // namespace orvalith::web
