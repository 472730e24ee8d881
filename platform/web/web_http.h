// HTTP through the JavaScript layer's fetch(). The callbacks stay here, in
// C++; JavaScript only runs the request and calls the entry's exports
// orv_http_buffer and orv_http_done (platform/web/main.cpp) with its answer.
#pragma once

#include <map>

#include "platform/http_client.h"

namespace orvalith::web {

class WebHttp final : public HttpClient {
 public:
  void send(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) override;
  std::string pageOrigin() override;

  // Room for the answer's body of request id, length bytes (nullptr when
  // longer than MAX_HTTP_ANSWER), filled by JavaScript before done().
  std::uint8_t* answerBuffer(int id, int length);
  // Request id is answered (status 0: no answer); runs its callback, which
  // may send further requests. Unknown ids do nothing.
  void done(int id, int status);

 private:
  struct Pending {
    std::function<void(const HttpAnswer&)> done;
    std::vector<std::uint8_t> body;
  };
  std::map<int, Pending> pending_;
  int nextId_ = 1;
};

}  // namespace orvalith::web
