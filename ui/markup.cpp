#include "ui/markup.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/sprite_atlas.h"

namespace orvalith {

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscaped(out, text);
  return out;
}

std::string formatTime(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
  const auto minutes = static_cast<long long>(std::floor(seconds / 60));
  const auto secs = static_cast<int>(std::floor(std::fmod(seconds, 60)));
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%lld:%02d", minutes, secs);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void appendPlain(std::string& out, double n) {
  if (std::isnan(n)) {
    out += "NaN";
    return;
  }
  if (std::isinf(n)) {
    out += n < 0 ? "-Infinity" : "Infinity";
    return;
  }
  char buf[40];
  // Whole numbers a double holds exactly are written as integers (no "1e+21"
  // and no ".0"); -0 reads as 0.
  if (std::floor(n) == n && std::fabs(n) < 9007199254740992.0) {
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
    out.append(buf, r.ptr);
    return;
  }
  // The shortest decimal text that reads back as the same double.
  for (int precision = 1; precision <= 17; ++precision) {
    const int len = std::snprintf(buf, sizeof buf, "%.*g", precision, n);
    if (len > 0 && std::strtod(buf, nullptr) == n) {
      out.append(buf, static_cast<std::size_t>(len));
      return;
    }
  }
}

std::string plainNumber(double n) {
  std::string out;
  appendPlain(out, n);
  return out;
}

std::string iconImg(const SpriteAtlas& atlas, std::string_view id, std::string_view className) {
  const std::string& src = atlas.icon(id);
  std::string out;
  out.reserve(src.size() + className.size() + 48);
  out += "<img class=\"";
  out += className;
  out += "\" src=\"";
  out += src;  // a data URL: no quote or angle bracket can occur in it
  out += "\" alt=\"\" draggable=\"false\">";
  return out;
}

std::string goldPill(const SpriteAtlas& atlas, std::string_view groupedGold) {
  Html h;
  h.raw("<div class=\"pill gold\">").raw(iconImg(atlas, "gold")).raw("<span>").text(groupedGold).raw("</span></div>");
  return h.take();
}

std::string brand() {
  Html h;
  h.raw("<a class=\"brand\" href=\"")
      .raw(MAKER_SITE)
      .raw("\" target=\"_blank\" rel=\"noopener\">a <b>quorla</b> game</a>");
  return h.take();
}

}  // namespace orvalith
