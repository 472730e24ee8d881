#include "platform/web/command_buffer.h"

#include "platform/web/js_imports.h"

namespace orvalith::web {

CommandBuffer::CommandBuffer() { newBytes_.reserve(4096); }

void CommandBuffer::reserve(ImageId target, int words) {
  // Room for the command and a Select in front of it.
  if (used_ + words + 2 > CAPACITY) flush();
  if (target >= 0 && target != selected_) {
    words_[used_++] = static_cast<double>(Op::Select);
    words_[used_++] = target;
    selected_ = target;
  }
}

int CommandBuffer::intern(std::string_view text) {
  if (auto it = ids_.find(text); it != ids_.end()) return it->second;
  const int id = static_cast<int>(ids_.size()) + 1;
  ids_.emplace(std::string(text), id);
  // The definition must reach JavaScript before any command using it, and a
  // flush that empties the queue also empties newBytes_, so make room first.
  reserve(-1, 4);
  const auto offset = newBytes_.size();
  newBytes_.append(text);
  emit(-1, Op::DefineString, id, offset, text.size());
  return id;
}

void CommandBuffer::flush() {
  if (used_ == 0) return;
  orvjs_flush(words_.data(), used_, newBytes_.data());
  used_ = 0;
  selected_ = -1;  // JavaScript starts every replay without a context
  newBytes_.clear();
}

bool CommandBuffer::endFrame() {
  if (ids_.size() <= STRING_LIMIT) return false;
  ids_.clear();
  emit(-1, Op::ForgetStrings);
  return true;
}

}  // namespace orvalith::web
