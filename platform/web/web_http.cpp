/*
 * Keeps each request's callback in a map under a fresh id and sends the request to JavaScript. The
 * answer arrives in two steps: answerBuffer makes room for the body, then done hands it over. done
 * removes the entry before calling back, so the callback may send new requests.
 */
#include "platform/web/web_http.h"

#include <utility>

#include "platform/web/js_imports.h"
#include "platform/web/pending_text.h"

namespace orvalith::web {

void WebHttp::send(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) {
  const int id = nextId_++;
  pending_.emplace(id, Pending{std::move(done), {}});
  // Headers travel as one text, one "name: value" per line, e.g. two headers give "A: 1\nB: 2".
  std::string headers;
  for (const auto& [name, value] : request.headers) {
    if (!headers.empty()) headers += '\n';
    headers += name;
    headers += ": ";
    headers += value;
  }
  orvjs_http_send(id, request.method.data(), static_cast<int>(request.method.size()), request.url.data(),
                  static_cast<int>(request.url.size()), headers.data(), static_cast<int>(headers.size()),
                  request.body.data(), static_cast<int>(request.body.size()), request.timeoutMs);
}

std::string WebHttp::pageOrigin() { return takePendingText(orvjs_page_origin()); }

std::uint8_t* WebHttp::answerBuffer(int id, int length) {
  const auto it = pending_.find(id);
  // Unknown ids, negative lengths and bodies over MAX_HTTP_ANSWER get nullptr, so no room is made.
  if (it == pending_.end() || length < 0 || static_cast<std::size_t>(length) > MAX_HTTP_ANSWER) return nullptr;
  it->second.body.assign(static_cast<std::size_t>(length), 0);
  return it->second.body.data();
}

void WebHttp::done(int id, int status) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  Pending p = std::move(it->second);
  pending_.erase(it);
  HttpAnswer answer;
  answer.status = status;
  if (status != 0) answer.body = std::move(p.body);
  p.done(answer);
}

}  // namespace orvalith::web
