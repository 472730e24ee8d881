/*
 * Encodes and decodes the replay frame stream as an MSB-first bit stream. The writer turns each
 * frame into a prefix code plus only the fields that changed. It counts identical frames and
 * writes them as one repeat code just before the next different item, and the reader undoes each
 * code in the same order. Both sides keep a ReplayStreamModel holding the previous frame,
 * move-to-front lists of dt values and movements, and the last two stick poses. They must update
 * it identically after every item, or later slot references decode to different values.
 */
#include "replay/replay_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "sim/frame_step.h"

namespace orvalith {

namespace {

// The reader refuses a 3-bit kind at or above this, since 5 to 7 fit the field but name no kind.
constexpr int EVENT_KINDS = 5;  // ReplayEventKind's values
// The widest correction of a unit movement's larger component, in units in
// the last place; anything further is stored as two plain components.
constexpr std::int64_t MAX_UNIT_CORRECTION = 1 << 20;
// Bounds a view size must respect to be accepted.
constexpr double MAX_SCREEN = 1e6;
// The reader accepts screen sizes in [0, MAX_SCREEN] and zoom in (0, MAX_ZOOM]; a NaN fails
// because every comparison with it is false.
constexpr double MAX_ZOOM = 1e3;

// Comparing bit patterns rather than using == keeps 0.0 and -0.0 apart and lets a NaN match
// itself. Repeat detection and list lookups therefore agree exactly with what the reader rebuilds.
std::uint64_t bitsOf(double v) { return bitCopy<std::uint64_t>(v); }
double doubleOf(std::uint64_t b) { return bitCopy<double>(b); }

bool sameBits(double a, double b) { return bitsOf(a) == bitsOf(b); }

bool sameMove(const ReplayFrame& a, const ReplayFrame& b) { return sameBits(a.mx, b.mx) && sameBits(a.my, b.my); }
bool sameView(const ReplayFrame& a, const ReplayFrame& b) {
  return sameBits(a.screenW, b.screenW) && sameBits(a.screenH, b.screenH) && sameBits(a.zoom, b.zoom);
}
bool sameFrame(const ReplayFrame& a, const ReplayFrame& b) {
  return a.stepped == b.stepped && sameBits(a.dt, b.dt) && sameMove(a, b) && sameView(a, b);
}

// The larger component of a unit vector predicted from the smaller one.
double unitPartner(double small) { return std::sqrt(1 - small * small); }

// Pointer positions and stick centres further out than this are stored
// plainly (and refused in the stick's code).
constexpr double MAX_COORD = 1e9;

// NaN and the infinities fail isfinite, so they are refused along with coordinates past MAX_COORD.
bool stickCoord(double v) { return std::isfinite(v) && std::fabs(v) <= MAX_COORD; }
bool stickPoseOk(const StickPose& p) { return stickCoord(p.ox) && stickCoord(p.oy) && stickCoord(p.x) && stickCoord(p.y); }

// Whether v is exactly a single-precision value (as the browsers' pointer
// coordinates are), and its place in the order of all single-precision
// values, so that nearby positions have nearby keys.
bool isSingle(double v) { return stickCoord(v) && static_cast<double>(static_cast<float>(v)) == v; }
// Orders floats by value: positive bit patterns get the top bit set, and negative ones are
// inverted so larger magnitudes give smaller keys. For example +0.0f gives 0x80000000, -0.0f gives
// 0x7fffffff and 1.0f gives 0xbf800000, so every key lies in 0..0xffffffff.
std::int64_t singleKey(double v) {
  const auto u = bitCopy<std::uint32_t>(static_cast<float>(v));
  return (u & 0x80000000u) != 0 ? static_cast<std::int64_t>(~u) : static_cast<std::int64_t>(u | 0x80000000u);
}
// Inverts singleKey: a set top bit means a positive float, whose bits are the low 31; otherwise
// the bits are ~k. Key 0x7fffffff, for example, gives back -0.0f.
double singleOfKey(std::int64_t key) {
  const auto k = static_cast<std::uint32_t>(key);
  const std::uint32_t u = (k & 0x80000000u) != 0 ? (k & 0x7fffffffu) : ~k;
  return static_cast<double>(bitCopy<float>(u));
}

// Where a stick coordinate is expected, as a single-precision key: moving on
// as it moved in the frame before, when the two stick frames before are
// known, else where it was. ref (and before, when used) are single values.
std::int64_t expectedKey(double ref, double before, bool moving) {
  // Linear extrapolation on keys: with ref at key 100 and before at key 90 the expected key is
  // 110. It is clamped so it stays a valid key.
  const std::int64_t k = singleKey(ref);
  // The reader passes the same moving flag (stickFrames >= 2, read before useStick) so both sides
  // predict alike.
  if (!moving || !isSingle(before)) return k;
  return std::clamp<std::int64_t>(2 * k - singleKey(before), 0, 0xffffffffll);
}

// Why the frame loop never steps by dt (sim/frame_step.h), or null when it may.
const char* frameStepFault(double dt) {
  if (isFrameStep(dt)) return nullptr;
  // !(dt > 0) also catches NaN.
  if (!(dt > 0) || !std::isfinite(dt)) return "a frame step is not a positive number";
  if (dt < MIN_FRAME_STEP) return "a frame step is shorter than the frame loop's 1 ms";
  return "a frame step is longer than the frame loop's cap of 1/30 s";
}

// Maps 0, -1, 1, -2, 2 to 0, 1, 2, 3, 4, so small values of either sign stay small. The negative
// branch uses -(v + 1) so the most negative int64 does not overflow; for example -3 gives 2 * 2 +
// 1 = 5.
std::uint64_t zigzag(std::int64_t v) {
  return v >= 0 ? static_cast<std::uint64_t>(v) * 2 : (static_cast<std::uint64_t>(-(v + 1)) * 2) + 1;
}
std::int64_t unzigzag(std::uint64_t z) {
  return (z & 1) != 0 ? -static_cast<std::int64_t>(z >> 1) - 1 : static_cast<std::int64_t>(z >> 1);
}

}  // namespace

int ReplayStreamModel::findDt(double v) const {
  for (int i = 0; i < dtCount; ++i) {
    if (sameBits(dts[i], v)) return i;
  }
  return -1;
}

// A new value (i = -1) takes the next free slot, or the last slot once all 14 are used, so the
// oldest falls off. For a known slot v is replaced by the stored value. The shift then brings it
// to the front: [a, b, c] with i = 2 becomes [c, a, b].
void ReplayStreamModel::useDt(int i, double v) {
  if (i < 0) {
    i = dtCount < DT_SLOTS ? dtCount++ : DT_SLOTS - 1;
  } else {
    v = dts[i];
  }
  for (; i > 0; --i) dts[i] = dts[i - 1];
  dts[0] = v;
}

// Keeps the last two poses for extrapolation; stickFrames stops at 2 because expectedKey needs no
// more.
void ReplayStreamModel::useStick(const StickPose& p) {
  stickBefore = stick;
  stick = p;
  stickFrames = std::min(stickFrames + 1, 2);
}

int ReplayStreamModel::findMove(double x, double y) const {
  for (int i = 0; i < moveCount; ++i) {
    if (sameBits(moveX[i], x) && sameBits(moveY[i], y)) return i;
  }
  return -1;
}

// Same move-to-front rule as useDt. For a known slot x and y are taken from the list, which is why
// the reader can pass zeros.
void ReplayStreamModel::useMove(int i, double x, double y) {
  if (i < 0) {
    i = moveCount < MOVE_SLOTS ? moveCount++ : MOVE_SLOTS - 1;
  } else {
    x = moveX[i];
    y = moveY[i];
  }
  for (; i > 0; --i) {
    moveX[i] = moveX[i - 1];
    moveY[i] = moveY[i - 1];
  }
  moveX[0] = x;
  moveY[0] = y;
}

// ---------------------------------------------------------------- writing

void ReplayStreamWriter::begin(std::vector<std::uint8_t>& out) {
  // Resets the bit accumulator and the model, so the stream starts byte-aligned at the current end
  // of out.
  out_ = &out;
  acc_ = 0;
  accBits_ = 0;
  frames_ = 0;
  repeats_ = 0;
  started_ = false;
  model_ = ReplayStreamModel{};
}

// Appends the low n bits below acc_'s pending bits and writes out every whole byte from the top.
// At most 7 bits are pending, so n up to 57 keeps everything within 64 bits. For example 5 pending
// plus 6 new makes 11, one byte written, 3 kept.
void ReplayStreamWriter::put(std::uint64_t bits, int n) {
  acc_ = (acc_ << n) | (bits & ((std::uint64_t{1} << n) - 1));
  accBits_ += n;
  while (accBits_ >= 8) {
    accBits_ -= 8;
    out_->push_back(static_cast<std::uint8_t>(acc_ >> accBits_));
  }
}

// Elias gamma: n - 1 zero bits, then v's n bits, whose first bit is 1; v = 5 (101) is written
// 00101. The zeros and any value wider than 32 bits are split into pieces of at most 32 to respect
// put's limit.
void ReplayStreamWriter::putGamma(std::uint64_t v) {
  const int n = std::bit_width(v);
  for (int z = n - 1; z > 0; z -= std::min(z, 32)) put(0, std::min(z, 32));
  if (n > 32) {
    put(v >> 32, n - 32);
    put(v, 32);
  } else {
    put(v, n);
  }
}

// XORs with ref: an identical value costs a single 0 bit. Otherwise it writes 1, the leading-zero
// count (6 bits), len - 1 (6 bits), then the run from the highest to the lowest set bit. An XOR of
// 0x0F00 gives lz 52, tz 8 and len 4, which is 1 + 6 + 6 + 4 = 17 bits.
void ReplayStreamWriter::putDouble(double v, double ref) {
  const std::uint64_t x = bitsOf(v) ^ bitsOf(ref);
  if (x == 0) {
    put(0, 1);
    return;
  }
  const int lz = std::countl_zero(x);
  const int tz = std::countr_zero(x);
  const int len = 64 - lz - tz;
  put(1, 1);
  put(static_cast<std::uint64_t>(lz), 6);
  put(static_cast<std::uint64_t>(len - 1), 6);
  const std::uint64_t sig = x >> tz;
  if (len > 32) {
    put(sig >> 32, len - 32);
    put(sig, 32);
  } else {
    put(sig, len);
  }
}

// Example: v = 4 makes w = 5 (101), n = 3, so gamma(3) = 011 and then 01, giving 01101. v = 0
// gives w = 1 and no bits after the gamma.
void ReplayStreamWriter::putWide(std::uint64_t v) {
  // v + 1 without its leading 1: its width as a gamma number, then the rest.
  const std::uint64_t w = v + 1;
  const int n = std::bit_width(w);
  putGamma(static_cast<std::uint64_t>(n));
  if (n - 1 > 32) {
    put(w >> 32, n - 1 - 32);
    put(w, 32);
  } else {
    put(w, n - 1);
  }
}

void ReplayStreamWriter::putCoord(double v, double ref, double before) {
  // The key form needs ref to be single too, since the reader refuses it otherwise. Any other case
  // falls back to an XOR against ref.
  if (isSingle(v) && isSingle(ref)) {
    put(0, 1);
    putWide(zigzag(singleKey(v) - expectedKey(ref, before, model_.stickFrames >= 2)));
  } else {
    put(1, 1);
    putDouble(v, ref);
  }
}

// Slots 0 to 1 cost 0 plus 1 bit, slots 2 to 5 cost 10 plus 2 bits, and slots 6 to 13 cost 110
// plus 3 bits. A new value is 111 plus an XOR against the most recent dt, or against 0.0 when the
// list is empty. Slot 4, for example, is written 1010.
void ReplayStreamWriter::putDt(double dt) {
  const int i = model_.findDt(dt);
  if (i >= 0 && i < 2) {
    put(static_cast<std::uint64_t>(i), 2);  // 0b
  } else if (i >= 2 && i < 6) {
    put(0b10, 2);
    put(static_cast<std::uint64_t>(i - 2), 2);
  } else if (i >= 6) {
    put(0b110, 3);
    put(static_cast<std::uint64_t>(i - 6), 3);
  } else {
    put(0b111, 3);
    putDouble(dt, model_.dtCount > 0 ? model_.dts[0] : 0.0);
  }
  // Runs for a new value too (i = -1), matching the reader's useDt after decoding.
  model_.useDt(i, dt);
}

// Tries the recent-list index first, then the stick, then a plain encoding. The reader refuses a
// stick or plain movement that is already in the list, and this order keeps the writer from
// producing one.
void ReplayStreamWriter::putMove(double x, double y, const StickPose* stick) {
  const int i = model_.findMove(x, y);
  if (i >= 0) {
    put(0, 1);
    put(static_cast<std::uint64_t>(i), 4);
    model_.useMove(i, x, y);
    return;
  }
  if (stick != nullptr && stickPoseOk(*stick)) {
    double sx = 0, sy = 0;
    stickMovement(*stick, sx, sy);
    // The stick form is used only when stickMovement on this pose reproduces x and y bit for bit,
    // because the reader rebuilds the movement from the pose alone.
    if (sameBits(sx, x) && sameBits(sy, y)) {
      put(0b10, 2);
      putCoord(stick->x, model_.stick.x, model_.stickBefore.x);
      putCoord(stick->y, model_.stick.y, model_.stickBefore.y);
      // Predicts the centre by pulling the last stored centre toward the new pointer position. The
      // reader does the same from the same model, so one bit suffices when the prediction matches.
      StickPose pulled{model_.stick.ox, model_.stick.oy, stick->x, stick->y};
      pullStickCentre(pulled);
      if (sameBits(pulled.ox, stick->ox) && sameBits(pulled.oy, stick->oy)) {
        put(0, 1);
      } else if (sameBits(stick->x, stick->ox) && sameBits(stick->y, stick->oy)) {
        put(0b10, 2);
      } else {
        put(0b11, 2);
        putDouble(stick->ox, model_.stick.ox);
        putDouble(stick->oy, model_.stick.oy);
      }
      // The pose is stored before the movement is listed, the same order the reader follows.
      model_.useStick(*stick);
      model_.useMove(-1, x, y);
      return;
    }
  }
  put(0b11, 2);
  // Picks the larger-magnitude component and predicts its magnitude from the smaller as sqrt(1 -
  // s*s). For (0.6, 0.8) the small one is 0.6 and the prediction is near 0.8. Only the larger
  // one's sign and its ulp offset from the prediction are stored.
  const bool xBig = std::fabs(x) >= std::fabs(y);
  const double small = xBig ? y : x;
  const double big = std::fabs(xBig ? x : y);
  const double predicted = unitPartner(small);
  // Both are non-negative finite doubles here when the vector is a unit one,
  // so the difference of their bits counts units in the last place.
  const std::int64_t correction =
      static_cast<std::int64_t>(bitsOf(big)) - static_cast<std::int64_t>(bitsOf(predicted));
  // predicted is NaN when |small| > 1; that case, or a correction beyond the bound, stores both
  // components as XORs against the previous frame's.
  if (std::isfinite(predicted) && correction > -MAX_UNIT_CORRECTION && correction < MAX_UNIT_CORRECTION) {
    put(1, 1);
    put(xBig ? 1 : 0, 1);
    put(std::signbit(xBig ? x : y) ? 1 : 0, 1);
    // The small component is XORed against the same component of the previous frame: y's previous
    // when x is the larger.
    putDouble(small, xBig ? model_.prev.my : model_.prev.mx);
    // Zig-zag, so small corrections of either sign take few bits.
    putGamma(zigzag(correction) + 1);
  } else {
    put(0, 1);
    putDouble(x, model_.prev.mx);
    putDouble(y, model_.prev.my);
  }
  model_.useMove(-1, x, y);
}

// Must run before any different item so the reader replays the counted frames in their place.
void ReplayStreamWriter::flushRepeats() {
  if (repeats_ == 0) return;
  put(0b110, 3);
  putGamma(repeats_);
  repeats_ = 0;
}

void ReplayStreamWriter::frame(const ReplayFrame& in, const StickPose* stick) {
  // dt and the movement are not used by a frame that does not step; keeping
  // the previous ones makes paused frames collapse.
  ReplayFrame f = in;
  if (!f.stepped) {
    f.dt = model_.prev.dt;
    f.mx = model_.prev.mx;
    f.my = model_.prev.my;
  }
  // Counts repeats too, so frameCount equals the number of frames the reader yields.
  ++frames_;
  // The first frame is never counted as a repeat, since the reader refuses a repeat before any
  // frame.
  if (started_ && sameFrame(f, model_.prev)) {
    ++repeats_;
    return;
  }
  flushRepeats();
  const bool moveChanged = !sameMove(f, model_.prev);
  const bool viewChanged = !sameView(f, model_.prev);
  // The short prefixes need stepped unchanged. A change of stepped alone takes the 1110 form with
  // both change flags 0.
  if (f.stepped == model_.prev.stepped && !moveChanged && !viewChanged) {
    put(0, 1);
  } else if (f.stepped == model_.prev.stepped && !viewChanged) {
    put(0b10, 2);
    putMove(f.mx, f.my, stick);
  } else {
    put(0b1110, 4);
    put(f.stepped ? 1 : 0, 1);
    put(moveChanged ? 1 : 0, 1);
    put(viewChanged ? 1 : 0, 1);
    if (moveChanged) putMove(f.mx, f.my, stick);
    if (viewChanged) {
      // Each view double goes out raw as two 32-bit halves, because put takes at most 57 bits.
      for (double v : {f.screenW, f.screenH, f.zoom}) {
        put(bitsOf(v) >> 32, 32);
        put(bitsOf(v), 32);
      }
    }
  }
  // Only stepped frames carry dt; paused ones inherited the previous dt above.
  if (f.stepped) putDt(f.dt);
  model_.prev = f;
  started_ = true;
}

void ReplayStreamWriter::event(const ReplayEvent& e) {
  // Flushing first places the event after the frames counted before it.
  flushRepeats();
  put(0b11110, 5);
  put(static_cast<std::uint64_t>(e.kind), 3);
  if (e.kind == ReplayEventKind::Choose) put(static_cast<std::uint64_t>(e.index), 2);
  // Shake goes in the high bit and numbers in the low, as the reader unpacks them.
  if (e.kind == ReplayEventKind::Settings) put((e.shake ? 2u : 0u) | (e.numbers ? 1u : 0u), 2);
}

void ReplayStreamWriter::end() {
  flushRepeats();
  put(0b11111, 5);
  // Pads the last byte with zeros; the reader requires these to be zero and nothing to follow.
  if (accBits_ > 0) put(0, 8 - accBits_);
}

// ---------------------------------------------------------------- reading

bool ReplayStreamReader::get(int n, std::uint64_t& v) {
  // Checks the bounds first, so a failed read consumes nothing. Bits are read MSB-first, matching
  // put.
  if (bitPos_ + static_cast<std::size_t>(n) > in_.size() * 8) return false;
  v = 0;
  for (int k = 0; k < n; ++k, ++bitPos_) {
    v = (v << 1) | ((in_[bitPos_ >> 3] >> (7 - (bitPos_ & 7))) & 1u);
  }
  return true;
}

// Counts leading zeros, at most 63 so the result fits, then reads that many bits below the 1
// already consumed. For 00101: zeros = 2, rest = 01, value 4 | 1 = 5.
bool ReplayStreamReader::getGamma(std::uint64_t& v) {
  int zeros = 0;
  std::uint64_t bit = 0;
  for (;;) {
    if (!get(1, bit)) return false;
    if (bit != 0) break;
    if (++zeros > 63) return false;
  }
  std::uint64_t rest = 0;
  if (!get(zeros, rest)) return false;
  v = (std::uint64_t{1} << zeros) | rest;
  return true;
}

bool ReplayStreamReader::getDouble(double ref, double& v) {
  std::uint64_t flag = 0, lz = 0, len = 0, sig = 0;
  if (!get(1, flag)) return false;
  if (flag == 0) {
    v = ref;
    return true;
  }
  if (!get(6, lz) || !get(6, len)) return false;
  ++len;
  // lz + len over 64 would place the run outside the 64 bits.
  if (lz + len > 64 || !get(static_cast<int>(len), sig)) return false;
  // The writer keeps exactly the bits from the highest to the lowest set one.
  if ((sig >> (len - 1)) != 1 || (sig & 1) == 0) return false;
  // 64 - lz - len is the trailing-zero count the writer dropped.
  v = doubleOf(bitsOf(ref) ^ (sig << (64 - lz - len)));
  return true;
}

// Latches the error, so every later next() returns it again.
ReplayStreamReader::Item ReplayStreamReader::fail(const char* why) {
  finished_ = true;
  last_ = Item{};
  last_.kind = Item::Kind::Error;
  last_.error = why;
  return last_;
}

bool ReplayStreamReader::getWide(std::uint64_t& v) {
  std::uint64_t n = 0, rest = 0;
  // The gamma count is never 0, so n - 1 ranges from 0 to 63.
  if (!getGamma(n) || n > 64 || !get(static_cast<int>(n - 1), rest)) return false;
  const std::uint64_t w = (n == 64 ? std::uint64_t{1} << 63 : std::uint64_t{1} << (n - 1)) | rest;
  v = w - 1;
  return true;
}

bool ReplayStreamReader::getCoord(double ref, double before, double& v) {
  std::uint64_t plain = 0;
  if (!get(1, plain)) return false;
  if (plain != 0) return getDouble(ref, v);
  std::uint64_t z = 0;
  // Key differences span less than 2^32, so any valid zig-zag value is far below 2^34. The key
  // form also needs ref to be single, as the writer requires.
  if (!getWide(z) || !isSingle(ref) || z > (std::uint64_t{1} << 34)) return false;
  const std::int64_t key = expectedKey(ref, before, model_.stickFrames >= 2) + unzigzag(z);
  // A key outside 0..0xffffffff is refused.
  if (key < 0 || key > 0xffffffffll) return false;
  v = singleOfKey(key);
  return true;
}

const char* ReplayStreamReader::getMove(ReplayFrame& f) {
  constexpr const char* TRUNCATED = "the frame stream ends in the middle of a frame";
  constexpr const char* OUT_OF_RANGE = "a movement is out of range";
  std::uint64_t code = 0;
  if (!get(1, code)) return TRUNCATED;
  if (code == 0) {
    std::uint64_t i = 0;
    if (!get(4, i)) return TRUNCATED;
    if (static_cast<int>(i) >= model_.moveCount) return "a movement refers to one never seen";
    f.mx = model_.moveX[i];
    f.my = model_.moveY[i];
    // The zeros are placeholders: useMove takes the stored values for a known slot.
    model_.useMove(static_cast<int>(i), 0, 0);
    return nullptr;
  }
  if (!get(1, code)) return TRUNCATED;
  if (code == 0) {
    // The stick.
    StickPose p{model_.stick.ox, model_.stick.oy, 0, 0};
    if (!getCoord(model_.stick.x, model_.stickBefore.x, p.x) || !getCoord(model_.stick.y, model_.stickBefore.y, p.y)) {
      return "a stick position is malformed";
    }
    if (!stickCoord(p.x) || !stickCoord(p.y)) return "a stick position is out of range";
    std::uint64_t centre = 0;
    if (!get(1, centre)) return TRUNCATED;
    if (centre == 0) {
      // The same pull the writer predicted with, starting from the same stored centre.
      pullStickCentre(p);
    } else {
      if (!get(1, centre)) return TRUNCATED;
      if (centre == 0) {
        p.ox = p.x;
        p.oy = p.y;
      } else if (!getDouble(model_.stick.ox, p.ox) || !getDouble(model_.stick.oy, p.oy)) {
        return TRUNCATED;
      }
    }
    if (!stickPoseOk(p)) return "a stick position is out of range";
    stickMovement(p, f.mx, f.my);
    model_.useStick(p);
  } else {
    std::uint64_t unit = 0;
    if (!get(1, unit)) return TRUNCATED;
    if (unit == 1) {
      std::uint64_t xBig = 0, negative = 0, zz = 0;
      double small = 0;
      if (!get(1, xBig) || !get(1, negative) || !getDouble(xBig ? model_.prev.my : model_.prev.mx, small) ||
          !getGamma(zz)) {
        return TRUNCATED;
      }
      // Undoes the writer's +1; getGamma never returns 0.
      --zz;
      if (zz >= static_cast<std::uint64_t>(MAX_UNIT_CORRECTION) * 2 || !std::isfinite(small) || std::fabs(small) > 1) {
        return OUT_OF_RANGE;
      }
      const double big =
          doubleOf(static_cast<std::uint64_t>(static_cast<std::int64_t>(bitsOf(unitPartner(small))) + unzigzag(zz)));
      const double signedBig = negative != 0 ? -big : big;
      f.mx = xBig != 0 ? signedBig : small;
      f.my = xBig != 0 ? small : signedBig;
    } else if (!getDouble(model_.prev.mx, f.mx) || !getDouble(model_.prev.my, f.my)) {
      return TRUNCATED;
    }
  }
  if (!std::isfinite(f.mx) || !std::isfinite(f.my) || std::fabs(f.mx) > 1 || std::fabs(f.my) > 1) return OUT_OF_RANGE;
  // The controls normalise every movement, so none is longer than 1 but for
  // the rounding that leaves; a longer one moves the hero faster.
  if (f.mx * f.mx + f.my * f.my > 1 + REPLAY_MOVE_SLACK) return "a movement is longer than 1";
  // The writer would have used the list index for such a movement.
  if (model_.findMove(f.mx, f.my) >= 0) return "a movement already in the recent list is stored again";
  model_.useMove(-1, f.mx, f.my);
  return nullptr;
}

ReplayStreamReader::Item ReplayStreamReader::next() {
  if (finished_) return last_;
  constexpr const char* TRUNCATED = "the frame stream ends in the middle of a frame";
  Item item;
  // Serves pending repeats from model_.prev without reading any bits.
  if (repeatLeft_ > 0) {
    --repeatLeft_;
    item.kind = Item::Kind::Frame;
    item.frame = model_.prev;
    return item;
  }
  // The prefix: how many 1 bits before a 0 (at most five).
  int ones = 0;
  // Five ones without a 0 is the end code, so the loop stops there.
  for (std::uint64_t b = 1; ones < 5; ++ones) {
    if (!get(1, b)) return fail(TRUNCATED);
    if (b == 0) break;
  }
  ReplayFrame f = model_.prev;
  switch (ones) {
    case 0:  // as before
      break;
    case 1:  // the movement changed
      if (const char* why = getMove(f)) return fail(why);
      break;
    case 2: {  // repeat
      std::uint64_t n = 0;
      if (!getGamma(n)) return fail(TRUNCATED);
      if (n > REPLAY_MAX_FRAMES) return fail("a run of repeated frames is longer than any replay may be");
      if (!started_) return fail("the frame stream repeats a frame before the first");
      // The first copy is returned now: a count of 3 yields this frame and two more.
      repeatLeft_ = n - 1;
      item.kind = Item::Kind::Frame;
      item.frame = model_.prev;
      return item;
    }
    case 3: {  // a frame with its changes
      std::uint64_t stepped = 0, moveChanged = 0, viewChanged = 0;
      if (!get(1, stepped) || !get(1, moveChanged) || !get(1, viewChanged)) return fail(TRUNCATED);
      f.stepped = stepped != 0;
      if (moveChanged != 0) {
        if (const char* why = getMove(f)) return fail(why);
      }
      if (viewChanged != 0) {
        double* parts[] = {&f.screenW, &f.screenH, &f.zoom};
        for (double* p : parts) {
          std::uint64_t v = 0;
          if (!get(64, v)) return fail(TRUNCATED);
          *p = doubleOf(v);
        }
        if (!(f.screenW >= 0 && f.screenW <= MAX_SCREEN && f.screenH >= 0 && f.screenH <= MAX_SCREEN &&
              f.zoom > 0 && f.zoom <= MAX_ZOOM)) {
          return fail("a view size is out of range");
        }
      }
      break;
    }
    case 4: {  // an event
      std::uint64_t kind = 0, arg = 0;
      if (!get(3, kind)) return fail(TRUNCATED);
      if (kind >= EVENT_KINDS) return fail("the frame stream holds an event of unknown kind");
      item.kind = Item::Kind::Event;
      item.event.kind = static_cast<ReplayEventKind>(kind);
      if (item.event.kind == ReplayEventKind::Choose) {
        if (!get(2, arg)) return fail(TRUNCATED);
        // A 2-bit index of 3 is refused.
        if (arg > 2) return fail("a level-up choice names an offer that is never shown");
        item.event.index = static_cast<int>(arg);
      } else if (item.event.kind == ReplayEventKind::Settings) {
        if (!get(2, arg)) return fail(TRUNCATED);
        item.event.shake = (arg & 2) != 0;
        item.event.numbers = (arg & 1) != 0;
      }
      return item;
    }
    default: {  // the end: zero padding up to the byte boundary, then nothing
      // Pads to the next byte boundary, 0 when already aligned.
      const std::size_t pad = (8 - bitPos_ % 8) % 8;
      std::uint64_t zeros = 0;
      if (!get(static_cast<int>(pad), zeros) || zeros != 0) return fail("the frame stream's padding is not zero");
      if (bitPos_ != in_.size() * 8) return fail("the frame stream has bytes after its end");
      finished_ = true;
      last_ = Item{};
      last_.kind = Item::Kind::End;
      return last_;
    }
  }
  // Mirrors putDt: 0 plus 1 bit, 10 plus 2 bits, 110 plus 3 bits, and 111 for a new value (at
  // stays -1).
  if (f.stepped) {
    std::uint64_t code = 0, i = 0;
    int at = -1;
    if (!get(1, code)) return fail(TRUNCATED);
    if (code == 0) {
      if (!get(1, i)) return fail(TRUNCATED);
      at = static_cast<int>(i);
    } else {
      if (!get(1, code)) return fail(TRUNCATED);
      if (code == 0) {
        if (!get(2, i)) return fail(TRUNCATED);
        at = 2 + static_cast<int>(i);
      } else {
        if (!get(1, code)) return fail(TRUNCATED);
        if (code == 0) {
          if (!get(3, i)) return fail(TRUNCATED);
          at = 6 + static_cast<int>(i);
        }
      }
    }
    if (at >= 0) {
      if (at >= model_.dtCount) return fail("a frame step refers to one never seen");
      f.dt = model_.dts[at];
    } else {
      if (!getDouble(model_.dtCount > 0 ? model_.dts[0] : 0.0, f.dt)) return fail(TRUNCATED);
      if (const char* why = frameStepFault(f.dt)) return fail(why);
      // A new value must not already be listed, since the writer would have sent its slot.
      if (model_.findDt(f.dt) >= 0) return fail("a frame step already in the recent list is stored again");
    }
    model_.useDt(at, f.dt);
  }
  // The frame becomes the reference for the next one and for any repeats.
  model_.prev = f;
  started_ = true;
  item.kind = Item::Kind::Frame;
  item.frame = f;
  return item;
}

}  // namespace orvalith
