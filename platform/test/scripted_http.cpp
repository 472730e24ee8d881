/*
 * Replays HTTP as the test dictates: send only queues the request and callback, and answer runs
 * that callback synchronously, so its effects are visible as soon as answer returns.
 */
#include "platform/test/scripted_http.h"

namespace orvalith::testing {

std::string ScriptedHttp::Sent::header(std::string_view name) const {
  for (const auto& [n, v] : request.headers) {
    if (n == name) return v;
  }
  return {};
}

bool ScriptedHttp::answer(std::size_t index, int status, std::string_view body) {
  return answer(index, status, std::vector<std::uint8_t>(body.begin(), body.end()));
}

bool ScriptedHttp::answer(std::size_t index, int status, const std::vector<std::uint8_t>& body) {
  if (index >= sent.size() || sent[index].answered) return false;
  // Marked before the callback runs, so the callback answering the same index again gets false.
  sent[index].answered = true;
  HttpAnswer a;
  a.status = status;
  if (status != 0) a.body = body;
  // A copy: the callback may send more requests, which grows the list.
  const auto done = sent[index].done;
  done(a);
  return true;
}

std::size_t ScriptedHttp::waiting() const {
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (!sent[i].answered) return i;
  }
  return sent.size();
}

void ScriptedHttp::dropAll() {
  // sent.size() is reread each pass, which reaches requests sent from callbacks.
  for (std::size_t i = 0; i < sent.size(); ++i) answer(i, 0);
}

std::size_t ScriptedHttp::unanswered() const {
  std::size_t n = 0;
  for (const Sent& s : sent) n += s.answered ? 0 : 1;
  return n;
}

}  // namespace orvalith::testing
