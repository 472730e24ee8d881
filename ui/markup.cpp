#include "ui/markup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/number_text.h"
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
  // Whole seconds as an integer, converted only once they are in range: NaN
  // and anything not above zero read 0, anything beyond the cap reads the
  // cap.
  const double shown = seconds > 0 ? std::min(std::floor(seconds), MAX_SHOWN_SECONDS) : 0;
  const auto whole = static_cast<long long>(shown);
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%lld:%02lld", whole / 60, whole % 60);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void appendPlain(std::string& out, double n) { appendScriptNumber(out, n); }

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
  h.raw("<a class=\"brand\" data-act=\"link\" href=\"")
      .raw(MAKER_SITE)
      .raw("\" target=\"_blank\" rel=\"noopener\">a <b>quorla</b> game</a>");
  return h.take();
}

}  // namespace orvalith
