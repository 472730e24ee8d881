#include "replay/run_identity.h"

#include <cstring>

#include "sim/digest.h"

namespace orvalith {

// FNV-1a over 64 bits, fed with fixed widths so that the value is the same
// on every platform.
void RunIdentity::bytes(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    h_ ^= b[i];
    h_ *= 1099511628211ull;
  }
}

void RunIdentity::number(double v) {
  if (v == 0) v = 0;  // -0 and 0 are the same input
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  bytes(&u, sizeof u);
}

void RunIdentity::integer(std::int64_t v) { bytes(&v, sizeof v); }

RunIdentity::RunIdentity(const ReplayStart& start) {
  integer(static_cast<std::int64_t>(start.dailyKey.size()));
  bytes(start.dailyKey.data(), start.dailyKey.size());
  integer(static_cast<std::int64_t>(start.hero.size()));
  bytes(start.hero.data(), start.hero.size());
  integer(start.seed);
  integer(start.daily);
  for (const double level : start.forge) number(level);
}

void RunIdentity::frame(const ReplayFrame& f) {
  if (complete_) return;
  // Only a step moves the run: a frame that does not step (a pause, a
  // dialog) adds nothing but the view it leaves for the next step, which
  // decides where enemies appear. What a step reads: its own dt and
  // movement, and the view the frame before it left.
  if (f.stepped) {
    integer(1);
    for (const double v : {f.dt, f.mx, f.my, view_.screenW, view_.screenH, view_.zoom}) number(v);
  }
  view_ = f;
}

void RunIdentity::event(const ReplayEvent& e) {
  if (complete_) return;
  // A choice changes the run; pausing, resuming and the settings (shake,
  // damage numbers) do not, and giving up shows in the state at the end.
  if (e.kind != ReplayEventKind::Choose) return;
  integer(2);
  integer(e.index);
}

void RunIdentity::ended(const Run& run) {
  if (complete_) return;
  integer(3);
  for (const double v : {run.t, run.xp, run.gold, run.hp, run.maxHp, run.px, run.py}) number(v);
  for (const std::int64_t v : {std::int64_t{run.kills}, std::int64_t{run.level}, std::int64_t{run.revives},
                               std::int64_t{run.won}}) {
    integer(v);
  }
  complete_ = true;
}

std::string RunIdentity::hex() const { return digestHex(h_); }

}  // namespace orvalith
