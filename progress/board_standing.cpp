/*
 * Keeps the board standing as one JSON item and the player id as another. Loading is lenient: a
 * missing item, unparsable text or a non-object gives a default standing, and any member that is
 * absent or of the wrong kind keeps its default. Days go through at(), which keeps them sorted by
 * key, and both loading and storing keep only the last KEPT_BOARD_DAYS of that order.
 */
#include "progress/board_standing.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvalith {

namespace {

using Json = nlohmann::json;

// Matches the form playerId makes: 32 characters, each a digit or a lower-case a to f, so
// upper-case hex is refused.
bool isPlayerId(std::string_view id) {
  return id.size() == 32 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string textOf(const Json& j, const char* name) {
  const auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Negative, fractional or non-number values read as 0, as a missing one does.
std::int64_t msOf(const Json& j, const char* name) {
  const auto it = j.find(name);
  return it != j.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0 ? it->get<std::int64_t>() : 0;
}

}  // namespace

std::string playerId(Storage& storage, Environment& env) {
  if (std::optional<std::string> stored = storage.read(PLAYER_ID_KEY); stored && isPlayerId(*stored)) return *stored;
  static constexpr char HEX[] = "0123456789abcdef";
  std::string id;
  // Four draws of 32 bits each.
  for (int i = 0; i < 4; ++i) {
    // Scales the platform's random fraction by 2 to the 32. The inner loop spends the draw as 8
    // hex digits, lowest four bits first, so four draws give 32.
    auto bits = static_cast<std::uint32_t>(env.random() * 4294967296.0);
    for (int d = 0; d < 8; ++d, bits >>= 4) id += HEX[bits & 15];
  }
  // The write's result is ignored: the new id is returned even when storage refuses it.
  storage.write(PLAYER_ID_KEY, id);
  return id;
}

const BoardDay* BoardStanding::find(std::string_view day) const {
  for (const BoardDay& d : days) {
    if (d.day == day) return &d;
  }
  return nullptr;
}

BoardDay& BoardStanding::at(std::string_view day) {
  for (BoardDay& d : days) {
    if (d.day == day) return d;
  }
  // Day keys sort as dates.
  const auto later = std::find_if(days.begin(), days.end(), [&](const BoardDay& d) { return d.day > day; });
  // Inserts before the first key that sorts later, so a key falling between two kept days lands
  // between them and the order holds. Pointers from find may not survive this insertion.
  BoardDay& made = *days.insert(later, BoardDay{});
  made.day = day;
  return made;
}

BoardStanding loadBoardStanding(Storage& storage) {
  BoardStanding s;
  const std::optional<std::string> text = storage.read(BOARD_KEY);
  if (!text) return s;
  const Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object()) return s;
  s.playingDay = textOf(j, "playingDay");
  s.playingTicket = textOf(j, "playingTicket");
  s.playingRecordedMs = msOf(j, "playingRecordedMs");
  s.playingClockMs = msOf(j, "playingClockMs");
  const auto days = j.find("days");
  if (days == j.end() || !days->is_array()) return s;
  for (const Json& d : *days) {
    if (!d.is_object()) continue;
    BoardDay day;
    day.day = textOf(d, "day");
    if (day.day.empty()) continue;
    day.entry = textOf(d, "entry");
    const auto rank = d.find("rank");
    if (rank != d.end() && rank->is_number_integer() && rank->get<int>() > 0) day.rank = rank->get<int>();
    day.unsent = textOf(d, "unsent");
    day.ticket = textOf(d, "ticket");
    // A repeated day key overwrites the earlier entry instead of adding a second one.
    s.at(day.day) = std::move(day);
  }
  if (s.days.size() > KEPT_BOARD_DAYS) s.days.erase(s.days.begin(), s.days.end() - KEPT_BOARD_DAYS);
  return s;
}

bool storeBoardStanding(Storage& storage, const BoardStanding& s) {
  Json days = Json::array();
  const std::size_t first = s.days.size() > KEPT_BOARD_DAYS ? s.days.size() - KEPT_BOARD_DAYS : 0;
  for (std::size_t i = first; i < s.days.size(); ++i) {
    const BoardDay& d = s.days[i];
    days.push_back(
        {{"day", d.day}, {"entry", d.entry}, {"rank", d.rank}, {"unsent", d.unsent}, {"ticket", d.ticket}});
  }
  const Json j = {{"playingDay", s.playingDay},
                  {"playingTicket", s.playingTicket},
                  {"playingRecordedMs", s.playingRecordedMs},
                  {"playingClockMs", s.playingClockMs},
                  {"days", std::move(days)}};
  return storage.write(BOARD_KEY, j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace orvalith
