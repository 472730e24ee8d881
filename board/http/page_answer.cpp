#include "board/http/page_answer.h"

namespace orvalith::board {

namespace {

// Whether an If-None-Match list names the entity tag (weakly: W/"x" names
// "x" too), or is "*". The board's tags hold neither commas nor quotes, so
// a tag in the list is found as it is written.
bool namesTag(std::string_view ifNoneMatch, std::string_view etag) {
  while (!ifNoneMatch.empty() && (ifNoneMatch.front() == ' ' || ifNoneMatch.front() == '\t')) {
    ifNoneMatch.remove_prefix(1);
  }
  while (!ifNoneMatch.empty() && (ifNoneMatch.back() == ' ' || ifNoneMatch.back() == '\t')) {
    ifNoneMatch.remove_suffix(1);
  }
  return ifNoneMatch == "*" || ifNoneMatch.find(etag) != std::string_view::npos;
}

}  // namespace

PageAnswer answerPage(const PageFiles& files, std::string_view path, std::string_view acceptEncoding,
                      std::string_view ifNoneMatch) {
  PageAnswer answer;
  answer.file = files.find(path);
  if (!answer.file) return answer;
  answer.coding = chooseCoding(acceptEncoding, answer.file->codingsKept());
  const PageCopy& copy = answer.file->copy(answer.coding);
  if (!ifNoneMatch.empty() && namesTag(ifNoneMatch, copy.etag)) {
    answer.status = 304;
    return answer;
  }
  answer.status = 200;
  answer.body = copy.bytes;
  return answer;
}

}  // namespace orvalith::board
