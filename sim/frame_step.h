// The steps a run is advanced by in play. The frame loop (render/frame_loop.h)
// steps the run once per displayed frame by the time since the frame before,
// never further than MAX_FRAME_STEP (a late frame slows the world down instead
// of letting it jump), and leaves out a frame that comes sooner than
// MIN_FRAME_STEP after the last (no display refreshes a thousand times a
// second; its time goes to the next frame). So every step of a played run is
// a number from MIN_FRAME_STEP to MAX_FRAME_STEP, and a replay holding any
// other step was not recorded by the game (replay/replay_stream.h).
#pragma once

namespace orvalith {

inline constexpr double MIN_FRAME_STEP = 0.001;
inline constexpr double MAX_FRAME_STEP = 1.0 / 30;

// Whether dt is a step the frame loop makes; false for NaN.
constexpr bool isFrameStep(double dt) { return dt >= MIN_FRAME_STEP && dt <= MAX_FRAME_STEP; }

}  // namespace orvalith
