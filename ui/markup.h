// The small markup vocabulary every screen is written in. Screens build whole
// screens as one text and hand it to the document in one call, so these are
// plain text helpers: no DOM, no platform.
//
// Anything that comes from the content tables or the player (names, titles,
// descriptions, offer and toast texts) goes through escapeHtml or
// Html::text before it enters markup.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvalith {

struct SpriteAtlas;

// Replaces & < > and the double quote with their entities; nothing else (the
// single quote stays, every attribute we write is double-quoted).
std::string escapeHtml(std::string_view text);
void appendEscaped(std::string& out, std::string_view text);

// The longest time formatTime shows, "999999:59": nearly two years, far
// beyond any run (only a damaged save holds more).
inline constexpr double MAX_SHOWN_SECONDS = 999999 * 60 + 59;

// Whole minutes, a colon, two-digit whole seconds: 75 -> "1:15",
// 600 -> "10:00", 59.99 -> "0:59". Negative input and NaN read as 0, times
// beyond MAX_SHOWN_SECONDS (infinity included) as MAX_SHOWN_SECONDS.
std::string formatTime(double seconds);

// A number as a script writes it ("1234", "2.5", "1e+21", "NaN"; -0 reads
// "0"): see Notation::Script. For levels, costs, wins and stats; counts that
// the player reads as amounts use the locale's grouping instead. appendPlain
// touches the heap only when out lacks the capacity (the HUD's change key,
// rebuilt every frame, relies on that).
void appendPlain(std::string& out, double n);
std::string plainNumber(double n);

// A string builder for markup: raw() for our own tags, text() for outside
// text (escaped), num() for plain numbers.
class Html {
 public:
  Html& raw(std::string_view markup) {
    out_.append(markup);
    return *this;
  }
  Html& text(std::string_view plain) {
    appendEscaped(out_, plain);
    return *this;
  }
  Html& num(double n) {
    appendPlain(out_, n);
    return *this;
  }
  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// <img class="{className}" src="{icon data URL}" alt="" draggable="false">.
// An unknown id gives an empty source.
std::string iconImg(const SpriteAtlas& atlas, std::string_view id, std::string_view className = "ic");

// The pill with the saved gold: groupedGold is already written in the
// locale's digit grouping.
std::string goldPill(const SpriteAtlas& atlas, std::string_view groupedGold);

// The maker's site, used by the brand link and the privacy and terms links.
inline constexpr const char* MAKER_SITE = "https://quorla.com";

// "a quorla game", linking to the maker's site in a new browsing context.
std::string brand();

}  // namespace orvalith
