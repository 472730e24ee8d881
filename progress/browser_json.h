// Stored JSON is written and may be edited by the browser, whose JSON reader
// accepts two things nlohmann refuses outright, which would throw away a
// player's entire progress over one member, and refuses one that nlohmann
// accepts:
// - a number literal too large for a double (1e999), which the browser reads
//   as Infinity and writes back as null;
// - an escaped surrogate that is not half of a pair ("\ud800", a low half
//   alone, a pair in reversed order), which the browser keeps as a lone
//   UTF-16 code unit and writes back escaped;
// - a NUL byte outside strings, where nlohmann stops reading as if the text
//   ended there, so "{}" followed by NUL and anything at all would read as
//   the record before it; the browser refuses the whole text.
// This pass rewrites all three before parsing, so only the value concerned
// changes: the number becomes null, the lone surrogate U+FFFD (text in UTF-8
// cannot hold a lone half), and the NUL a control byte that both refuse.
#pragma once

#include <string>
#include <string_view>

namespace orvalith {

// The text with every well-formed number literal outside strings that
// overflows a double replaced by null and every escaped lone surrogate inside
// strings by \ufffd, and every NUL byte outside strings by a byte nlohmann
// refuses there too; everything else is left byte for byte, malformed
// literals and escapes included, so broken text stays broken.
std::string asStrictJson(std::string_view text);

}  // namespace orvalith
