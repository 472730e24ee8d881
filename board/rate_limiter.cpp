/*
 * Keeps one token bucket per key that refills at perMinute tokens a minute up to burst; take
 * spends one token, available only checks, and charge subtracts any cost, which can drive a bucket
 * negative. A perMinute of zero or less lets every call pass.
 */
#include "board/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace orvalith::board {

double RateLimiter::tokensAt(const Bucket& b, std::int64_t nowMs) const {
  // 6 a minute over 20000 ms refills 2 tokens; a clock that went back refills none.
  const double refill = static_cast<double>(std::max<std::int64_t>(0, nowMs - b.atMs)) * limit_.perMinute / 60000;
  return std::min(limit_.burst, b.tokens + refill);
}

void RateLimiter::sweep(std::int64_t nowMs) {
  // Full buckets are the same as new ones and are dropped; if that frees too little, all buckets
  // are cleared.
  std::erase_if(buckets_, [&](const auto& kv) { return tokensAt(kv.second, nowMs) >= limit_.burst; });
  if (buckets_.size() >= maxKeys_) buckets_.clear();
  sweptMs_ = nowMs;
}

RateLimiter::Bucket& RateLimiter::bucketAt(std::string_view key, std::int64_t nowMs) {
  if (nowMs - sweptMs_ >= 60000) sweep(nowMs);
  auto found = buckets_.find(std::string(key));
  if (found == buckets_.end()) {
    if (buckets_.size() >= maxKeys_) sweep(nowMs);
    found = buckets_.emplace(std::string(key), Bucket{limit_.burst, nowMs}).first;
  }
  Bucket& b = found->second;
  b.tokens = tokensAt(b, nowMs);
  b.atMs = std::max(b.atMs, nowMs);
  return b;
}

bool RateLimiter::take(std::string_view key, std::int64_t nowMs, unsigned& retryAfter) {
  if (limit_.perMinute <= 0) return true;
  Bucket& b = bucketAt(key, nowMs);
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  // With 0.4 tokens and 6 a minute the wait is ceil(0.6 × 10) = 6 s.
  retryAfter = static_cast<unsigned>(std::ceil((1 - b.tokens) * 60 / limit_.perMinute));
  return false;
}

bool RateLimiter::available(std::string_view key, std::int64_t nowMs, unsigned& retryAfter) {
  if (limit_.perMinute <= 0) return true;
  const Bucket& b = bucketAt(key, nowMs);
  if (b.tokens > 0) return true;
  retryAfter = static_cast<unsigned>(std::max(1.0, std::ceil(-b.tokens * 60 / limit_.perMinute)));
  return false;
}

void RateLimiter::charge(std::string_view key, std::int64_t nowMs, double cost) {
  if (limit_.perMinute <= 0) return;
  bucketAt(key, nowMs).tokens -= cost;
}

}  // namespace orvalith::board
