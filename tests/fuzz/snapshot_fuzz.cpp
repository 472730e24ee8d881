// Any bytes as a run snapshot, read into a run of the corpus's config. Reading
// never crashes and never takes much more memory than the input; a refusal
// always names its reason in one line. The bytes are also tried sealed with
// a fresh checksum, so that mutations reach the fields behind it. A snapshot
// that is accepted writes back to the same bytes and steps on (a few frames,
// to keep each input quick) without crashing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "sim/run.h"
#include "sim/run_snapshot.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "snapshot_fuzz: %s\n", what);
  std::abort();
}

constexpr int FRAMES_PLAYED = 10;

void readAndPlay(std::span<const std::uint8_t> bytes) {
  using namespace orvalith;
  Settings settings;
  RunConfig cfg;
  cfg.settings = &settings;
  Run run(cfg, ignoredEvents());
  std::string error;
  if (!readRunSnapshot(bytes, run, error)) {
    require(!error.empty() && error.find('\n') == std::string::npos, "a refusal without a one-line reason");
    return;
  }
  const std::vector<std::uint8_t> again = writeRunSnapshot(run);
  require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()), "read back, it writes other bytes");
  for (int i = 0; i < FRAMES_PLAYED && !run.over; ++i) {
    if (run.pendingLevels > 0 && run.offers.count > 0) run.choose(run.offers.items[0]);
    if (!run.paused) run.update(1.0 / 60, 0.6, 0.8);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  readAndPlay(bytes);
  if (size < 8) return 0;
  std::vector<std::uint8_t> resealed(bytes.begin(), bytes.end() - 8);
  const std::uint64_t sum = orvalith::runSnapshotChecksum(resealed);
  for (int k = 0; k < 8; ++k) resealed.push_back(static_cast<std::uint8_t>(sum >> (8 * k)));
  readAndPlay(resealed);
  return 0;
}
