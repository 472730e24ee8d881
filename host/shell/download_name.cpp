#include "host/shell/download_name.h"

#include <cstdint>

namespace orvalith::host {

namespace {

constexpr std::size_t MAX_EXTENSION_BYTES = 16;  // ".orvreplay" and its kind

// The length of the UTF-8 sequence at text[at] and its code point, or 0 when
// the bytes there are not UTF-8 (overlong forms and surrogates included).
std::size_t decode(std::string_view text, std::size_t at, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Characters that are never shown as themselves: C0 and C1 controls, and the
// marks that change the order or the visibility of the text around them
// ("evil\u202Egpj.exe" would read as "evilexe.jpg").
bool hidden(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}

bool refused(char32_t cp) {
  return cp == '<' || cp == '>' || cp == ':' || cp == '"' || cp == '|' || cp == '?' || cp == '*';
}

// The longest start of text (whole characters, valid UTF-8) of at most bytes.
std::string_view cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string safeDownloadName(std::string_view suggested, std::string_view fallback) {
  const std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);

  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    char32_t cp = 0;
    const std::size_t length = decode(suggested, at, cp);
    if (length == 0) {
      name += '_';
      ++at;
      continue;
    }
    if (refused(cp)) {
      name += '_';
    } else if (!hidden(cp)) {
      name.append(suggested.substr(at, length));
    }
    at += length;
  }

  const std::size_t first = name.find_first_not_of(". ");
  if (first == std::string::npos) return std::string(fallback);
  name = name.substr(first, name.find_last_not_of(". ") - first + 1);

  if (name.size() > MAX_FILE_NAME_BYTES) {
    const std::size_t dot = name.rfind('.');
    const std::string_view extension =
        dot != std::string::npos && name.size() - dot <= MAX_EXTENSION_BYTES ? std::string_view(name).substr(dot)
                                                                              : std::string_view();
    const std::string_view stem = cut(std::string_view(name).substr(0, name.size() - extension.size()),
                                      MAX_FILE_NAME_BYTES - extension.size());
    name = std::string(stem) + std::string(extension);
  }
  return name;
}

}  // namespace orvalith::host
