// Any bytes as a replay file. Decoding never crashes and never takes more
// memory than the input; a refusal always names its reason; a replay that is
// accepted plays (its first frames, to keep each input quick) without
// crashing, stopping only with a one-line reason, and a second decode of the
// same bytes agrees with the first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "replay/replay_format.h"
#include "replay/replay_player.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "replay_fuzz: %s\n", what);
  std::abort();
}

constexpr std::uint64_t FRAMES_PLAYED = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvalith;
  const std::span<const std::uint8_t> bytes(data, size);
  Replay replay;
  std::string error;
  if (!decodeReplay(bytes, replay, error)) {
    require(!error.empty() && error.find('\n') == std::string::npos, "a refusal without a one-line reason");
    return 0;
  }
  require(replay.bytes.size() == size && replay.frameCount <= REPLAY_MAX_FRAMES, "an accepted replay out of bounds");
  Replay again;
  require(decodeReplay(replay.bytes, again, error) && again.frameCount == replay.frameCount &&
              again.digest == replay.digest,
          "the same bytes decode differently");

  ReplayPlayer player(replay);
  for (std::uint64_t i = 0; i < FRAMES_PLAYED && !player.done(); ++i) player.playFrame();
  require(player.done() || player.framesPlayed() == FRAMES_PLAYED, "a frame was lost");
  const std::string fault = player.fault() ? player.fault() : "";
  require(fault.find('\n') == std::string::npos && (player.fault() == nullptr || !fault.empty()),
          "a stop without a one-line reason");
  return 0;
}
