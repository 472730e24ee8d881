// The board's API as the server runs it (its worker pool on a real database,
// its cache, its limits), driven from the test's thread, which stands in for
// the network thread: call() hands a request over and runs what workers post
// back until the answer comes.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/board_api.h"
#include "board/store/database_url.h"
#include "tests/board/board_fixture.h"

namespace orvalith::board::testing {

inline const std::vector<std::uint8_t> TEST_KEY(32, 42);

class ApiHarness {
 public:
  ApiHarness(const std::string& databaseUrl, const ApiSettings& settings, const UtcClock& clock, std::size_t queue = 16)
      : signer_(TEST_KEY),
        workers_(1, queue, [url = *parseDatabaseUrl(databaseUrl)] { return DatabaseHandle(url); }),
        longWorkers_(1, queue, [url = *parseDatabaseUrl(databaseUrl)] { return DatabaseHandle(url); }),
        api_(settings, signer_, clock, workers_, longWorkers_, [this](std::function<void()> f) { post(std::move(f)); }) {}
  ~ApiHarness() {
    workers_.stop();
    longWorkers_.stop();
  }

  ApiAnswer call(ApiRequest request) {
    std::optional<ApiAnswer> answer;
    api_.handle(std::move(request), [&](ApiAnswer a) { answer = std::move(a); });
    while (!answer) runPosted();
    return *answer;
  }

  // Hands a request over and returns at once; the answer lands in out
  // while runPostedUntil() runs what the workers post back.
  void start(ApiRequest request, std::optional<ApiAnswer>& out) {
    api_.handle(std::move(request), [&out](ApiAnswer a) { out = std::move(a); });
  }
  void runPostedUntil(const std::optional<ApiAnswer>& answer) {
    while (!answer) runPosted();
  }

  const TicketSigner& signer() const { return signer_; }
  Workers& workers() { return workers_; }
  Workers& longWorkers() { return longWorkers_; }

 private:
  void post(std::function<void()> f) {
    {
      std::lock_guard lock(mutex_);
      posted_.push_back(std::move(f));
    }
    ready_.notify_one();
  }
  void runPosted() {
    std::function<void()> f;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !posted_.empty(); });
      f = std::move(posted_.front());
      posted_.pop_front();
    }
    f();
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> posted_;
  TicketSigner signer_;
  Workers workers_;
  Workers longWorkers_;
  BoardApi api_;
};

}  // namespace orvalith::board::testing
