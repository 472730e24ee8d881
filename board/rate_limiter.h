// Per-key rate limits (a key is a client's address or a player's id): a
// token bucket per key that refills at a steady rate up to a burst. Keys live
// in memory only, for the limits: once a minute, keys whose bucket has filled
// up again are forgotten. Used on the server's network thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvalith::board {

struct RateLimit {
  double perMinute = 0;  // 0: no limit
  double burst = 1;      // tokens a quiet key has at hand
};

class RateLimiter {
 public:
  // At most maxKeys keys are tracked: when a new key finds them all taken,
  // the full buckets are forgotten at once, and if that is not enough, all
  // of them (the limits then start afresh rather than refuse everyone).
  explicit RateLimiter(RateLimit limit, std::size_t maxKeys = 100000) : limit_(limit), maxKeys_(maxKeys) {}

  // Takes a token for key at nowMs. False when the bucket is empty, with the
  // whole seconds until the next token in retryAfter.
  bool take(std::string_view key, std::int64_t nowMs, unsigned& retryAfter);

  // For a budget charged after the work it pays for (CPU time): whether key
  // has anything left at nowMs, with the whole seconds until it has in
  // retryAfter when not.
  bool available(std::string_view key, std::int64_t nowMs, unsigned& retryAfter);
  // Takes cost tokens from key's bucket, into debt when it holds fewer.
  void charge(std::string_view key, std::int64_t nowMs, double cost);

  std::size_t keys() const { return buckets_.size(); }

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t atMs = 0;
  };
  double tokensAt(const Bucket& b, std::int64_t nowMs) const;
  void sweep(std::int64_t nowMs);
  // key's bucket brought up to nowMs.
  Bucket& bucketAt(std::string_view key, std::int64_t nowMs);

  RateLimit limit_;
  std::size_t maxKeys_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::int64_t sweptMs_ = 0;
};

}  // namespace orvalith::board
