// The player's four switches. One object lives in the save record; a run
// holds it by pointer and reads shake and numbers live, so toggling them in
// the pause dialog takes effect from the next hit or shake.
#pragma once

namespace orvalith {

struct Settings {
  bool sound = true;
  bool music = true;
  bool shake = true;    // screen shake
  bool numbers = true;  // damage numbers
};

}  // namespace orvalith
