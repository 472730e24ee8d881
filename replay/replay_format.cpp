/*
 * Writes and checks the replay file. beginReplayFile writes the magic, the version, a two-byte
 * header length and the header fields, then a four-byte placeholder. finishReplayFile fills that
 * placeholder with the stream's length and appends the trailer. decodeReplay reads the same layout
 * back with Bytes, a cursor that refuses reads past its span, and checks the header in a span of
 * its own through readStart. It then runs ReplayStreamReader over the frame stream once to count
 * frames and add up stepped time, and only then copies the file into the Replay. replayStartOf,
 * runConfigOf and settingsOf convert between a run's config and its recorded start.
 */
#include "replay/replay_format.h"

#include <cmath>
#include <cstring>

#include "sim/daily.h"
#include "replay/replay_stream.h"

namespace orvalith {

namespace {

// Header flags.
constexpr std::uint8_t FLAG_DAILY = 1, FLAG_SHAKE = 2, FLAG_NUMBERS = 4;
constexpr std::uint8_t KNOWN_FLAGS = FLAG_DAILY | FLAG_SHAKE | FLAG_NUMBERS;
// Eight bytes of frame count, then eight of digest.
constexpr std::size_t TRAILER_BYTES = 16;  // frame count, digest

// Lowest byte first, and bits past `bytes` are dropped: v = 0x0102 with bytes 2 appends 0x02,
// 0x01.
void putLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A one-byte length, then the raw characters, matching what Bytes::text reads back.
void putText(std::vector<std::uint8_t>& out, std::string_view text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));
  for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

// Reads little-endian fields from a span, remembering the first shortfall.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> in) : in_(in) {}
  std::size_t left() const { return in_.size() - at_; }
  std::size_t at() const { return at_; }
  // On a shortfall it returns false with neither the cursor nor v changed.
  bool le(int n, std::uint64_t& v) {
    if (left() < static_cast<std::size_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{in_[at_ + static_cast<std::size_t>(i)]} << (8 * i);
    at_ += static_cast<std::size_t>(n);
    return true;
  }
  // If the length byte is read but the text is short, it fails with the cursor already past the
  // length byte.
  bool text(std::string& out) {
    std::uint64_t n = 0;
    if (!le(1, n) || left() < n) return false;
    out.assign(reinterpret_cast<const char*>(in_.data() + at_), n);
    at_ += n;
    return true;
  }
  // Unchecked: each caller checks left() before skipping, so at_ stays within the span.
  void skip(std::size_t n) { at_ += n; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
};

bool knownHero(std::string_view id) {
  for (const HeroRow& h : HEROES) {
    if (id == h.id) return true;
  }
  return false;
}

// Reads the header fields (everything inside the header's length); error
// names the first problem.
bool readStart(Bytes& in, ReplayStart& s, std::string& error) {
  // The fields are read in the order beginReplayFile writes them: hero, 4-byte seed, 1-byte flags,
  // daily key, 1-byte Forge count, then 8 bytes per level.
  std::uint64_t seed = 0, flags = 0, forgeCount = 0;
  if (!in.text(s.hero) || !in.le(4, seed) || !in.le(1, flags) || !in.text(s.dailyKey) || !in.le(1, forgeCount)) {
    error = "the header is shorter than its fields";
    return false;
  }
  if (!knownHero(s.hero)) {
    error = "the header names no known hero";
    return false;
  }
  // Any bit outside the three known flags, such as 8, refuses the header.
  if ((flags & ~std::uint64_t{KNOWN_FLAGS}) != 0) {
    error = "the header has unknown flags";
    return false;
  }
  s.seed = static_cast<std::uint32_t>(seed);
  s.daily = (flags & FLAG_DAILY) != 0;
  s.shake = (flags & FLAG_SHAKE) != 0;
  s.numbers = (flags & FLAG_NUMBERS) != 0;
  if (s.daily) {
    // A daily run's seed and hero follow from its day: a replay cannot claim
    // a day's score with another run.
    if (!isDateKey(s.dailyKey) || dailySeed(s.dailyKey) != s.seed || dailyHero(s.dailyKey).id != s.hero) {
      error = "the daily key does not match the run's seed and hero";
      return false;
    }
  } else if (!s.dailyKey.empty()) {
    error = "an ordinary run carries a daily key";
    return false;
  }
  // The count is checked before the levels are read, so the loop reads exactly s.forge.size()
  // levels.
  if (forgeCount != FORGE_COUNT) {
    error = "the header has the wrong number of Forge levels";
    return false;
  }
  for (std::size_t i = 0; i < s.forge.size(); ++i) {
    std::uint64_t bits = 0;
    if (!in.le(8, bits)) {
      error = "the header is shorter than its fields";
      return false;
    }
    // Levels are stored as the raw bits of a double, so any bit pattern can arrive, NaN and
    // infinity included.
    const double level = bitCopy<double>(bits);
    if (!std::isfinite(level)) {
      error = "a Forge level is not a number";
      return false;
    }
    // The game only plays whole levels within each upgrade's range (the save
    // is read into them); anything else was not recorded by the game, and an
    // absurd level (experience growth of 1e300) would never finish a step.
    if (level != std::floor(level)) {
      error = "a Forge level is not a whole number";
      return false;
    }
    if (level < 0 || level > FORGE_UPGRADES[i].max) {
      error = "a Forge level is out of range";
      return false;
    }
    s.forge[i] = level;
  }
  return true;
}

}  // namespace

ReplayStart replayStartOf(const RunConfig& cfg, std::string_view dailyKey) {
  ReplayStart s;
  s.hero = cfg.hero->id;
  s.seed = cfg.seed;
  s.daily = cfg.daily;
  // An ordinary run's key stays empty, which is what readStart demands of a non-daily header.
  if (cfg.daily) s.dailyKey = dailyKey;
  s.forge = cfg.forge;
  // With no settings, both flags are recorded as false.
  s.shake = cfg.settings && cfg.settings->shake;
  s.numbers = cfg.settings && cfg.settings->numbers;
  return s;
}

Settings settingsOf(const ReplayStart& start) {
  Settings s;
  s.shake = start.shake;
  s.numbers = start.numbers;
  return s;
}

RunConfig runConfigOf(const ReplayStart& start, const Settings& settings) {
  RunConfig cfg;
  cfg.hero = &heroById(start.hero);
  cfg.forge = start.forge;
  cfg.seed = start.seed;
  cfg.daily = start.daily;
  // The config keeps a pointer, so settings must outlive the run built from it.
  cfg.settings = &settings;
  return cfg;
}

std::size_t beginReplayFile(std::vector<std::uint8_t>& out, const ReplayStart& start) {
  out.clear();
  for (char c : REPLAY_MAGIC) out.push_back(static_cast<std::uint8_t>(c));
  putLe(out, REPLAY_VERSION, 2);
  // The header's length is not yet known. Two zero bytes are written now and patched below.
  const std::size_t lengthAt = out.size();
  putLe(out, 0, 2);
  putText(out, start.hero);
  putLe(out, start.seed, 4);
  putLe(out, (start.daily ? FLAG_DAILY : 0) | (start.shake ? FLAG_SHAKE : 0) | (start.numbers ? FLAG_NUMBERS : 0), 1);
  putText(out, start.dailyKey);
  putLe(out, FORGE_COUNT, 1);
  for (double level : start.forge) putLe(out, bitCopy<std::uint64_t>(level), 8);
  // The count excludes the two length bytes. For hero "kael", an empty daily key and n levels it
  // is 5 + 4 + 1 + 1 + 1 + 8n.
  const std::size_t headerBytes = out.size() - lengthAt - 2;
  out[lengthAt] = static_cast<std::uint8_t>(headerBytes);
  out[lengthAt + 1] = static_cast<std::uint8_t>(headerBytes >> 8);
  putLe(out, 0, 4);  // the stream's length, set by finishReplayFile
  // The returned offset is where the stream begins, just past the four-byte placeholder that
  // finishReplayFile writes at streamOffset - 4.
  return out.size();
}

void finishReplayFile(std::vector<std::uint8_t>& out, std::size_t streamOffset, std::uint64_t frameCount,
                      std::uint64_t digest) {
  // Everything appended since beginReplayFile is the stream, so this must run before the trailer
  // is appended, as it does here.
  const std::size_t streamBytes = out.size() - streamOffset;
  for (int i = 0; i < 4; ++i) out[streamOffset - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(streamBytes >> (8 * i));
  putLe(out, frameCount, 8);
  putLe(out, digest, 8);
}

bool decodeReplay(std::span<const std::uint8_t> bytes, Replay& out, std::string& error) {
  Bytes in(bytes);
  if (bytes.size() < REPLAY_MAGIC.size() ||
      std::memcmp(bytes.data(), REPLAY_MAGIC.data(), REPLAY_MAGIC.size()) != 0) {
    error = "not a replay (it does not start with \"ORVR\")";
    return false;
  }
  in.skip(REPLAY_MAGIC.size());
  std::uint64_t version = 0, headerBytes = 0, streamBytes = 0;
  if (!in.le(2, version)) {
    error = "the replay ends before its version";
    return false;
  }
  if (!isReadableReplayVersion(version)) {
    error = "replay format version " + std::to_string(version) + " (this program reads versions " +
            std::to_string(REPLAY_OLDEST_VERSION) + " to " + std::to_string(REPLAY_VERSION) + ")";
    return false;
  }
  // The length is checked against what remains before the subspan below is taken, so that subspan
  // always lies inside bytes.
  if (!in.le(2, headerBytes) || in.left() < headerBytes) {
    error = "the header's length runs past the end of the replay";
    return false;
  }
  Replay r;
  r.version = static_cast<std::uint16_t>(version);
  // Parsing inside a span of exactly headerBytes means a field that overruns the declared length
  // fails there, not in the stream.
  Bytes header(bytes.subspan(in.at(), headerBytes));
  if (!readStart(header, r.start, error)) return false;
  if (header.left() != 0) {
    error = "the header's length does not match its fields";
    return false;
  }
  // Since version 2 the game starts every daily run with no Forge upgrades
  // and shows it through the daily view.
  const bool fairDaily = r.start.daily && r.version >= 2;
  if (fairDaily && r.start.forge != ForgeLevels{}) {
    error = "a daily run claims Forge levels (daily runs start with none)";
    return false;
  }
  in.skip(headerBytes);
  // left() is compared with TRAILER_BYTES first, so the unsigned subtraction after it cannot wrap.
  if (!in.le(4, streamBytes) || in.left() < TRAILER_BYTES || in.left() - TRAILER_BYTES < streamBytes) {
    error = "the frame stream's length runs past the end of the replay";
    return false;
  }
  r.streamOffset = in.at();
  r.streamBytes = streamBytes;
  in.skip(streamBytes);
  std::uint64_t frameCount = 0;
  // These reads cannot fail: the check above left at least TRAILER_BYTES after the stream.
  in.le(8, frameCount);
  in.le(8, r.digest);
  if (in.left() != 0) {
    error = "the replay has " + std::to_string(in.left()) + " bytes after its end";
    return false;
  }
  if (frameCount > REPLAY_MAX_FRAMES) {
    error = "the replay claims more frames than any replay may hold (" + std::to_string(REPLAY_MAX_FRAMES) + ")";
    return false;
  }

  // A second reader over the stream alone. ReplayPlayer decodes it again as it plays.
  ReplayStreamReader reader(bytes.subspan(r.streamOffset, r.streamBytes));
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  for (;;) {
    const ReplayStreamReader::Item item = reader.next();
    if (item.kind == ReplayStreamReader::Item::Kind::Error) {
      error = item.error;
      return false;
    }
    if (item.kind == ReplayStreamReader::Item::Kind::End) break;
    // Events are only checked by the reader; just frames are counted and bounded here.
    if (item.kind != ReplayStreamReader::Item::Kind::Frame) continue;
    // Counting stops one frame past the trailer's count, so an overlong stream is refused without
    // reading the rest.
    if (++frames > frameCount) {
      error = "the frame stream holds more frames than the trailer says";
      return false;
    }
    if (fairDaily && !(item.frame.zoom == 1 && isDailyView(item.frame.screenW, item.frame.screenH))) {
      error = "a daily run's view is not the daily view";
      return false;
    }
    // The dt of an unstepped frame adds no game time.
    if (item.frame.stepped) gameSeconds += item.frame.dt;
    if (gameSeconds > REPLAY_MAX_GAME_SECONDS) {
      error = "the replay's steps add up to more than an hour of game time";
      return false;
    }
  }
  if (frames != frameCount) {
    error = "the frame stream holds fewer frames than the trailer says";
    return false;
  }
  r.frameCount = frameCount;
  // The bytes are copied only after every check, so out is untouched whenever false is returned.
  r.bytes.assign(bytes.begin(), bytes.end());
  out = std::move(r);
  return true;
}

}  // namespace orvalith
