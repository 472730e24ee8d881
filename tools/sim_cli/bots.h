// The players of headless runs. A bot reads the run and nothing else: it gets
// the run as const, so it can never draw from the run's random sources, and
// it owns no clock or random source of its own. The same run state therefore
// always gets the same answer, which keeps every simulated run reproducible.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "sim/run.h"

namespace orvalith::simcli {

// A movement vector of length at most 1, as the controls would give it.
struct Move {
  double x = 0, y = 0;
};

class Bot {
 public:
  virtual ~Bot() = default;
  // Called before every step.
  virtual Move move(const Run& run) const = 0;
  // Called while the run waits for a level-up choice; returns an index into
  // offers, which holds at least one entry.
  virtual int pick(const Run& run, const OfferList& offers) const = 0;
};

// Names accepted by makeBot, in the order the usage text lists them.
std::span<const std::string_view> botNames();
// A new bot, or nullptr for an unknown name.
std::unique_ptr<Bot> makeBot(std::string_view name);

// Stands still and always takes the first offer.
class IdleBot final : public Bot {
 public:
  Move move(const Run& run) const override;
  int pick(const Run& run, const OfferList& offers) const override;
};

// Plays the way a careful person does: backs away from the enemies closing
// in, otherwise walks into the loot on the ground (chests first), and takes
// upgrades by one fixed order of preference.
class KiteBot final : public Bot {
 public:
  Move move(const Run& run) const override;
  int pick(const Run& run, const OfferList& offers) const override;
};

}  // namespace orvalith::simcli
