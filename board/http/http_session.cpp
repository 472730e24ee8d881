#include "board/http/http_session.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/error.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>

#include "board/api_route.h"
#include "board/board_json.h"
#include "board/http/page_answer.h"
#include "board/server_log.h"

namespace orvalith::board {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// How long a connection closed before its request was read whole goes on
// reading the rest.
constexpr std::chrono::seconds DRAIN_TIME{2};

// The media type alone, in lower case ("application/octet-stream" of
// "Application/Octet-Stream; x=1").
std::string mediaTypeOf(std::string_view header) {
  std::string_view type = header.substr(0, header.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  std::string lower(type);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// The path of a request target in origin form ("/a/b?c") or absolute form
// ("http://host/a/b?c"), and its query.
void splitTarget(std::string_view target, std::string_view& path, std::string_view& query) {
  if (const std::size_t scheme = target.find("://"); scheme != std::string_view::npos && !target.starts_with("/")) {
    const std::size_t slash = target.find('/', scheme + 3);
    target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
  }
  const std::size_t mark = target.find('?');
  path = target.substr(0, mark);
  query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, std::string address, HttpContext& context)
      : stream_(std::move(socket)), context_(context), open_(context.open), address_(std::move(address)) {
    ++open_->total;
    ++open_->byAddress[address_];
  }
  ~HttpSession() {
    --open_->total;
    const auto found = open_->byAddress.find(address_);
    if (--found->second == 0) open_->byAddress.erase(found);
  }

  void readRequest() {
    method_.clear();
    path_.clear();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(context_.limits.headerBytes));
    parser_->body_limit(context_.limits.bodyBytes);
    stream_.expires_after(context_.limits.requestTime);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&HttpSession::onHeader, shared_from_this()));
  }

 private:
  using Request = http::request<http::vector_body<std::uint8_t>>;
  using Response = http::response<http::span_body<const char>>;

  // Why the request's framing is refused, or null: Beast reads the message,
  // these are the rules of HTTP/1.1 it leaves to the server.
  const char* badFraming() const {
    const auto& req = parser_->get();
    if (req.version() >= 11 && req.find(http::field::host) == req.end()) {
      return "an HTTP/1.1 request needs a Host header";
    }
    if (const auto te = req.find(http::field::transfer_encoding); te != req.end()) {
      std::string_view value = te->value();
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      if (!beast::iequals(value, "chunked")) return "the only Transfer-Encoding taken is chunked";
    }
    return nullptr;
  }

  void onHeader(beast::error_code ec, std::size_t) {
    if (ec) return onRead(ec, 0);
    if (const char* why = badFraming()) {
      arrived_ = std::chrono::steady_clock::now();
      keepAlive_ = false;
      drainAfter_ = true;
      version_ = parser_->get().version();
      method_ = std::string(parser_->get().method_string());
      std::string_view query;
      std::string_view path;
      splitTarget(parser_->get().target(), path, query);
      path_ = std::string(path);
      return sendJson(400, errorJson(why));
    }
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::onRead, shared_from_this()));
  }

  // Waits, while an answer is awaited, for the client to close: readable
  // with nothing to read. Bytes sent meanwhile (the next request) are left
  // for the next read.
  void watchClient() {
    stream_.socket().async_wait(tcp::socket::wait_read, [self = shared_from_this(),
                                                         abandoned = abandoned_](beast::error_code ec) {
      if (ec || abandoned != self->abandoned_) return;
      beast::error_code availableEc;
      if (self->stream_.socket().available(availableEc) == 0 || availableEc) abandoned->store(true);
    });
  }

  void onRead(beast::error_code ec, std::size_t) {
    arrived_ = std::chrono::steady_clock::now();
    if (!ec) return dispatch(parser_->release());
    // The client left, went quiet or broke the connection: nothing to answer.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec.category() == boost::system::system_category() || ec.category() == net::error::get_misc_category()) {
      return close();
    }
    keepAlive_ = false;
    // What the client still sends is read and dropped after the answer, so
    // that closing with unread bytes does not reset the connection and lose
    // the answer before the client has read it.
    drainAfter_ = true;
    if (parser_->is_header_done()) {
      method_ = std::string(parser_->get().method_string());
      std::string_view query;
      std::string_view path;
      splitTarget(parser_->get().target(), path, query);
      path_ = std::string(path);
    }
    if (ec == http::error::body_limit) return sendJson(413, errorJson("the request's body is larger than 1 MiB"));
    if (ec == http::error::header_limit) return sendJson(431, errorJson("the request's headers are too large"));
    sendJson(400, errorJson("the request is not valid HTTP/1.1"));
  }

  void dispatch(Request request) {
    stream_.expires_never();  // the answer may take a worker's time
    keepAlive_ = request.keep_alive();
    version_ = request.version();
    method_ = std::string(request.method_string());
    std::string_view path;
    std::string_view query;
    splitTarget(request.target(), path, query);
    path_ = std::string(path);
    origin_ = std::string(request[http::field::origin]);
    head_ = request.method() == http::verb::head;

    if (isApiPath(path)) {
      if (request.method() == http::verb::options) return sendPreflight();
      ApiRequest api;
      api.method = method_;
      api.path = path_;
      api.query = std::string(query);
      api.address = address_;
      api.contentType = mediaTypeOf(request[http::field::content_type]);
      api.ticket = std::string(request["X-Orvalith-Ticket"]);
      api.name = std::string(request["X-Orvalith-Name"]);
      api.player = std::string(request["X-Orvalith-Player"]);
      api.body = std::move(request.body());
      abandoned_ = std::make_shared<std::atomic<bool>>(false);
      api.abandoned = abandoned_;
      context_.api.handle(std::move(api),
                          [self = shared_from_this()](ApiAnswer answer) { self->sendApi(std::move(answer)); });
      // An answer given at once (its response under way) leaves nothing to
      // watch for.
      if (!response_) watchClient();
      return;
    }
    if (request.method() != http::verb::get && !head_) {
      Response& res = startResponse(405, "text/plain; charset=utf-8");
      res.set(http::field::allow, "GET, HEAD");
      return send(res, "the page takes GET and HEAD only\n");
    }
    sendPage(answerPage(context_.page, path, request[http::field::accept_encoding],
                        request[http::field::if_none_match]));
  }

  void sendPage(const PageAnswer& answer) {
    if (answer.status == 404) {
      Response& res = startResponse(404, "text/plain; charset=utf-8");
      res.set(http::field::cache_control, CACHE_REVALIDATE);
      return send(res, "no such file\n");
    }
    const PageFile& file = *answer.file;
    Response& res = startResponse(answer.status, file.contentType);
    res.set(http::field::cache_control, file.cacheControl);
    res.set(http::field::etag, answer.etag());
    if (answer.varies()) {
      const auto vary = res.find(http::field::vary);
      res.set(http::field::vary, vary == res.end() ? std::string("Accept-Encoding")
                                                   : std::string(vary->value()) + ", Accept-Encoding");
    }
    if (file.page) res.set("Content-Security-Policy", PAGE_POLICY);
    if (answer.status == 304) return send(res, {});
    if (answer.coding != ContentCoding::identity) res.set(http::field::content_encoding, codingName(answer.coding));
    send(res, answer.body);
  }

  bool originAllowed() const {
    return !origin_.empty() && std::find(context_.allowedOrigins.begin(), context_.allowedOrigins.end(), origin_) !=
                                   context_.allowedOrigins.end();
  }

  // The answer to a browser's question whether another origin's page may
  // send a request with the API's headers.
  void sendPreflight() {
    Response& res = startResponse(204, "text/plain");
    if (originAllowed()) {
      res.set(http::field::access_control_allow_methods, "GET, POST");
      res.set(http::field::access_control_allow_headers,
              "Content-Type, X-Orvalith-Ticket, X-Orvalith-Name, X-Orvalith-Player");
      res.set(http::field::access_control_max_age, "600");
    }
    send(res, {});
  }

  void sendApi(ApiAnswer answer) {
    abandoned_.reset();  // the watch, still waiting, now finds nothing to mark
    body_ = std::move(answer.body);
    Response& res = startResponse(answer.status, answer.contentType);
    res.set(http::field::cache_control, "no-store");
    if (answer.retryAfter) res.set(http::field::retry_after, std::to_string(answer.retryAfter));
    if (answer.status == 405) {
      const std::string_view method = apiRouteOf(path_).method;
      res.set(http::field::allow, method == "GET" ? "GET, HEAD" : method);
    }
    send(res, body_);
  }

  void sendJson(unsigned status, std::string body) {
    body_ = std::move(body);
    send(startResponse(status, "application/json"), body_);
  }

  Response& startResponse(unsigned status, std::string_view contentType) {
    response_.emplace();
    Response& res = *response_;
    res.version(version_);
    res.result(status);
    res.keep_alive(keepAlive_);
    res.set(http::field::server, "orvalith-board");
    res.set(http::field::content_type, contentType);
    res.set("X-Content-Type-Options", "nosniff");
    if (originAllowed()) {
      res.set(http::field::access_control_allow_origin, origin_);
      res.set(http::field::vary, "Origin");
    }
    return res;
  }

  // body must stay until the answer is written (body_, or a page file).
  void send(Response& res, std::string_view body) {
    status_ = res.result_int();
    if (status_ == 304) {
      // No body, and no length: it would be taken for that of the file the
      // client already holds.
    } else if (head_) {
      res.content_length(body.size());
    } else {
      res.body() = beast::span<const char>(body.data(), body.size());
      res.prepare_payload();
    }
    stream_.expires_after(context_.limits.writeTime);
    http::async_write(stream_, res, beast::bind_front_handler(&HttpSession::onWrite, shared_from_this()));
  }

  void onWrite(beast::error_code ec, std::size_t) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - arrived_).count();
    logRequest(context_.clock.nowMs(), method_, path_, status_, ms);
    response_.reset();
    body_.clear();
    if (ec || !keepAlive_) return close();
    readRequest();
  }

  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (!drainAfter_) return;
    drainAfter_ = false;
    stream_.expires_after(DRAIN_TIME);
    drain();
  }

  // Reads and drops bytes until the client closes or DRAIN_TIME passes.
  void drain() {
    buffer_.consume(buffer_.size());
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (!ec) self->drain();
    });
  }

  beast::tcp_stream stream_;
  HttpContext& context_;
  std::shared_ptr<HttpContext::Open> open_;
  std::string address_;
  // The API request awaiting its answer, marked when the client leaves.
  std::shared_ptr<std::atomic<bool>> abandoned_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::vector_body<std::uint8_t>>> parser_;
  std::optional<Response> response_;
  std::string body_;
  std::chrono::steady_clock::time_point arrived_;
  std::string method_, path_, origin_;
  unsigned version_ = 11;
  unsigned status_ = 0;
  bool keepAlive_ = false;
  bool head_ = false;
  bool drainAfter_ = false;
};

}  // namespace

void startSession(tcp::socket socket, std::string address, HttpContext& context) {
  std::make_shared<HttpSession>(std::move(socket), std::move(address), context)->readRequest();
}

}  // namespace orvalith::board
