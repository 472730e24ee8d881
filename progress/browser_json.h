// Stored JSON is written and may be edited by the browser, whose JSON reader
// accepts two things nlohmann refuses outright, which would throw away a
// player's entire progress over one member:
// - a number literal too large for a double (1e999), which the browser reads
//   as Infinity and writes back as null;
// - an escaped surrogate that is not half of a pair ("\ud800", a low half
//   alone, a pair in reversed order), which the browser keeps as a lone
//   UTF-16 code unit and writes back escaped.
// This pass rewrites both before parsing, so only the value concerned
// changes: the number becomes null, the lone surrogate U+FFFD (text in UTF-8
// cannot hold a lone half).
#pragma once

#include <string>
#include <string_view>

namespace orvalith {

// The text with every well-formed number literal outside strings that
// overflows a double replaced by null and every escaped lone surrogate inside
// strings by \ufffd; everything else is left byte for byte, malformed
// literals and escapes included, so broken text stays broken.
std::string asStrictJson(std::string_view text);

}  // namespace orvalith
