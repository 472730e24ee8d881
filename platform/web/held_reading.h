// A clock reading that costs a call out of WebAssembly, shared while held:
// the web entry holds it around one frame, so every read of the frame after
// the first returns the first. Outside a hold every read is fresh.
#pragma once

#include <optional>

namespace orvalith::web {

class HeldReading {
 public:
  void hold() { held_ = true; }
  void release() {
    held_ = false;
    value_.reset();
  }
  // read() is called only when no held value exists yet (or nothing is held).
  template <class Read>
  double get(Read read) {
    if (!held_) return read();
    if (!value_) value_ = read();
    return *value_;
  }

 private:
  bool held_ = false;
  std::optional<double> value_;  // the hold's one read, once made
};

}  // namespace orvalith::web
