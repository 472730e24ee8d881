// The frame stream of a replay: a bit stream of frames and events, and the
// model its writer and reader share.
//
// Most frames differ from the one before only in dt, and a display produces
// only a handful of distinct dt values (its rate, coarsened and jittered time
// stamps), so each frame starts with a short code for "as before" and dt
// comes from a move-to-front list of recent values: the latest costs 2 bits,
// the next five 4 to 5 bits. A new double is stored as its XOR with the value
// it replaces, without the leading and trailing zero bits.
//
// Keyboard movements come from the recent list. A stick's movement is a pair
// of doubles with full mantissas, so it is stored as what made it: the
// pointer's position (as its distance, in single-precision steps, from where
// it would be had it moved on as in the frame before, when the browser's
// coordinates are single-precision values, which they usually are) and the
// centre
// (usually where the stick's own pull puts it), from which the stick's
// arithmetic (sim/stick.h) gives the movement back bit for bit. Any other
// movement is stored plainly; one of length 1 as one component and a few bits
// of correction to sqrt(1 - c^2) for the other. Runs of identical frames (a
// pause, a constant display) are one code and a count.
//
// Codes, MSB first:
//   0      frame as the previous in everything but dt; then, if stepped, dt
//   10     frame whose movement alone changed: the movement, then dt
//   110    the previous frame again: count as an Elias-gamma number
//   1110   frame: stepped, movement changed, view changed (1 bit each), then
//          the movement, the view (3 raw doubles), and dt when stepped
//   11110  event: kind (3 bits), then 2 bits of index (Choose) or shake and
//          numbers (Settings)
//   11111  end of stream; zero bits up to the next byte, and nothing after
// A movement: 0 + 4 bits, the recent list's entry; 10, the stick (x, y, then
// the centre: 0 pulled along, 10 at the pointer, 11 two doubles); 11, plain
// (1 for a unit vector, 0 for two doubles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "replay/replay_format.h"
#include "sim/stick.h"

namespace orvalith {

// The bits of one value as another type of the same size (std::bit_cast,
// which the WebAssembly build's library lacks).
template <class To, class From>
To bitCopy(const From& v) {
  static_assert(sizeof(To) == sizeof(From));
  To out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

// What the writer and the reader both remember of the stream so far; each
// side changes it the same way after every item.
struct ReplayStreamModel {
  static constexpr int DT_SLOTS = 14;
  static constexpr int MOVE_SLOTS = 16;

  ReplayFrame prev;  // the last frame; the first frame is compared with this default
  double dts[DT_SLOTS] = {};  // most recent first; dtCount of them in use
  int dtCount = 0;
  double moveX[MOVE_SLOTS] = {}, moveY[MOVE_SLOTS] = {};  // most recent first
  int moveCount = 0;
  StickPose stick;        // the last stick stored
  StickPose stickBefore;  // the one before it
  int stickFrames = 0;    // sticks stored, counted up to 2

  // Where v sits in the dt list, or -1.
  int findDt(double v) const;
  // Moves slot i (or, with i = -1, a new value v) to the front.
  void useDt(int i, double v);
  int findMove(double x, double y) const;
  void useMove(int i, double x, double y);
  void useStick(const StickPose& p);
};

// Appends the stream to a byte buffer. No allocation while the buffer has
// room; frames identical to the one before are only counted until something
// different comes.
class ReplayStreamWriter {
 public:
  // Starts a stream at the end of out, which must outlive the writing.
  void begin(std::vector<std::uint8_t>& out);
  // stick: the stick as the controls held it for this frame's movement, or
  // null when no stick is active; it only makes the stream smaller.
  void frame(const ReplayFrame& f, const StickPose* stick = nullptr);
  void event(const ReplayEvent& e);
  // Writes the end code and the padding.
  void end();
  // Goes on writing at the end of out instead, which must hold a copy of
  // everything written so far (for a copy of the writer that ends a copy of
  // the stream).
  void moveTo(std::vector<std::uint8_t>& out) { out_ = &out; }
  std::uint64_t frameCount() const { return frames_; }

 private:
  void put(std::uint64_t bits, int n);  // the low n bits of bits, n <= 57
  void putGamma(std::uint64_t v);       // v >= 1
  void putWide(std::uint64_t v);        // any v: its width, then its bits
  void putDouble(double v, double ref);
  // A stick coordinate, after ref and before in the last two stick frames.
  void putCoord(double v, double ref, double before);
  void putDt(double dt);
  void putMove(double x, double y, const StickPose* stick);
  void flushRepeats();

  std::vector<std::uint8_t>* out_ = nullptr;
  std::uint64_t acc_ = 0;  // bits not yet written, in the low accBits_ bits
  int accBits_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t repeats_ = 0;  // frames equal to model_.prev not yet written
  bool started_ = false;       // a frame has been written
  ReplayStreamModel model_;
};

// Reads a stream item by item, refusing anything the writer cannot produce.
class ReplayStreamReader {
 public:
  // stream must outlive the reader.
  explicit ReplayStreamReader(std::span<const std::uint8_t> stream) : in_(stream) {}

  struct Item {
    enum class Kind { Frame, Event, End, Error } kind = Kind::End;
    ReplayFrame frame;   // Kind::Frame
    ReplayEvent event;   // Kind::Event
    const char* error = nullptr;  // Kind::Error: what is wrong, one line
  };
  // The next item in recording order. After End or Error, the same again.
  Item next();

 private:
  bool get(int n, std::uint64_t& v);  // false past the end
  bool getGamma(std::uint64_t& v);
  bool getWide(std::uint64_t& v);
  bool getDouble(double ref, double& v);
  bool getCoord(double ref, double before, double& v);
  // The movement code; a text when it is malformed.
  const char* getMove(ReplayFrame& f);
  Item fail(const char* why);

  std::span<const std::uint8_t> in_;
  std::size_t bitPos_ = 0;
  std::uint64_t repeatLeft_ = 0;
  bool started_ = false;  // a frame has been read
  bool finished_ = false;
  Item last_;  // End or Error once finished_
  ReplayStreamModel model_;
};

}  // namespace orvalith
