// The drawing commands of every canvas context, queued in WebAssembly memory
// and handed to JavaScript in one call, which replays them in order. Queueing
// instead of calling out per operation keeps a frame of a thousand sprites to
// a handful of crossings of the WebAssembly boundary.
//
// Strings (colours, fonts, texts) are interned: each distinct text is sent
// once, as a DefineString command, and referred to by its id afterwards.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/web/canvas_ops.h"

namespace orvalith::web {

class CommandBuffer {
 public:
  // Words of the queue; a full queue is flushed early, which only replays
  // part of a frame sooner. A heavy frame needs a few tens of thousands.
  static constexpr int CAPACITY = 1 << 16;
  // More distinct strings than this are forgotten on both sides at the end
  // of a frame, so a long session cannot grow the table without bound.
  static constexpr std::size_t STRING_LIMIT = 8192;

  CommandBuffer();

  // Appends a command for the context of target (-1: no context, for
  // commands that make images, gradients and patterns).
  template <typename... Operands>
  void emit(ImageId target, Op op, Operands... operands) {
    constexpr int n = static_cast<int>(sizeof...(Operands));
    reserve(target, n + 1);
    words_[used_++] = static_cast<double>(op);
    ((words_[used_++] = static_cast<double>(operands)), ...);
  }

  // The id of a string, defining it for JavaScript the first time it is seen.
  int intern(std::string_view text);

  // Hands every queued command to JavaScript; does nothing when none is queued.
  void flush();
  // End of a frame: forgets the string table when it has grown too large;
  // true when it did, so the contexts forget the ids they hold.
  bool endFrame();

  int queuedWords() const { return used_; }
  std::size_t stringCount() const { return ids_.size(); }

 private:
  void reserve(ImageId target, int words);

  std::array<double, CAPACITY> words_{};
  int used_ = 0;
  ImageId selected_ = -1;  // the context the queue last selected, -1: none
  std::string newBytes_;   // bytes of the strings defined since the last flush
  std::map<std::string, int, std::less<>> ids_;
};

}  // namespace orvalith::web
