// Native test double of HTTP: keeps every request sent, unanswered until the
// test answers it (by position, or every waiting one at once), as a server
// or a lost connection would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"

namespace orvalith::testing {

class ScriptedHttp final : public HttpClient {
 public:
  struct Sent {
    HttpRequest request;
    std::function<void(const HttpAnswer&)> done;
    bool answered = false;

    // The value of the named header, "" when absent.
    std::string header(std::string_view name) const;
    // The method and the address, as "POST http://…/api/daily/ticket".
    std::string line() const { return request.method + " " + request.url; }
  };

  void send(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) override {
    sent.push_back({request, std::move(done)});
  }
  std::string pageOrigin() override { return origin; }

  // Answers request index (status 0: no answer) with a body of text. A
  // request answered before, or an index beyond the list, is left alone and
  // false returned.
  bool answer(std::size_t index, int status, std::string_view body = "");
  bool answer(std::size_t index, int status, const std::vector<std::uint8_t>& body);
  // The position of the first request not answered yet, or sent.size().
  std::size_t waiting() const;
  // Answers every request still waiting as with no connection, including
  // those their callbacks send.
  void dropAll();
  std::size_t unanswered() const;

  std::vector<Sent> sent;
  std::string origin = "http://127.0.0.1:8090";
};

}  // namespace orvalith::testing
