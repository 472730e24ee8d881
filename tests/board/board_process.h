// orvalith-board run as a child process, and plain HTTP/1.1 requests to it
// over the loopback (Boost.Beast's client side): for the tests that need the
// whole program, its sockets and its death.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace orvalith::board::testing {

// The program's exit status, or 128 + the signal that ended it.
inline int exitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Starts the board program with args, its standard error (and standard
// output too when withOutput) into a pipe: the child's id and the pipe's
// reading end.
inline std::pair<pid_t, int> spawnBoard(std::vector<std::string> args, bool withOutput) {
  args.insert(args.begin(), ORVALITH_BOARD_BINARY);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (withOutput) posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  return {pid, fds[0]};
}

class BoardProcess {
 public:
  // Starts the program with args (and --port 0) and waits for its
  // "listening" line, or for it to end.
  explicit BoardProcess(std::vector<std::string> args) {
    args.emplace_back("--port");
    args.emplace_back("0");
    const auto [pid, log] = spawnBoard(std::move(args), false);
    pid_ = pid;
    // The log is read all along, so the program never waits on a full pipe.
    reader_ = std::thread([this, fd = log] {
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        std::lock_guard lock(mutex_);
        output_.append(buf, static_cast<std::size_t>(n));
      }
      ::close(fd);
      std::lock_guard lock(mutex_);
      closed_ = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard lock(mutex_);
        const std::size_t at = output_.find("listening on http://");
        const std::size_t eol = output_.find('\n', at);
        if (at != std::string::npos && eol != std::string::npos) {
          const std::size_t colon = output_.rfind(':', output_.find("/ (", at));
          port_ = static_cast<unsigned short>(std::stoi(output_.substr(colon + 1)));
          return;
        }
        if (closed_) return;  // it ended: exitStatus() tells how
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("orvalith-board did not start: " + output());
  }

  ~BoardProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      exitStatus();
    }
    if (reader_.joinable()) reader_.join();
  }

  BoardProcess(const BoardProcess&) = delete;
  BoardProcess& operator=(const BoardProcess&) = delete;

  unsigned short port() const { return port_; }
  bool listening() const { return port_ != 0; }

  // Kills the program at once, as a power cut or the OOM killer would.
  void kill9() {
    ::kill(pid_, SIGKILL);
    exitStatus();
  }

  // Waits for the program to end.
  int exitStatus() {
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      status_ = exitStatusOf(status);
      if (reader_.joinable()) reader_.join();
    }
    return status_;
  }

  std::string output() {
    std::lock_guard lock(mutex_);
    return output_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  unsigned short port_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
  bool closed_ = false;
};

struct HttpReply {
  unsigned status = 0;  // 0: no answer (the connection broke)
  std::map<std::string, std::string> headers;
  std::string body;
  std::string error;  // why there is no answer
};

// One request on a new connection, from the loopback address from.
inline HttpReply httpRequest(unsigned short port, const std::string& method, const std::string& target,
                             const std::vector<std::pair<std::string, std::string>>& headers = {},
                             const std::string& body = {}, const std::string& from = "127.0.0.1") {
  namespace beast = boost::beast;
  namespace http = beast::http;
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  HttpReply reply;
  beast::error_code ec;
  stream.socket().open(boost::asio::ip::tcp::v4(), ec);
  stream.socket().bind(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address(from), 0), ec);
  stream.expires_after(std::chrono::seconds(60));
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), ec);
  if (ec) {
    reply.error = "connect: " + ec.message();
    return reply;
  }
  http::request<http::string_body> req;
  req.method_string(method);
  req.target(target);
  req.version(11);
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) req.set(name, value);
  req.body() = body;
  req.prepare_payload();
  http::write(stream, req, ec);
  if (ec) {
    reply.error = "write: " + ec.message();
    return reply;
  }
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(16u << 20);
  parser.skip(method == "HEAD");
  http::read(stream, buffer, parser, ec);
  if (ec) {
    reply.error = "read: " + ec.message();
    return reply;
  }
  const auto& res = parser.get();
  reply.status = res.result_int();
  for (const auto& field : res) reply.headers[std::string(field.name_string())] = std::string(field.value());
  reply.body = res.body();
  return reply;
}

// Sends text as it is on a new connection and returns all the server sent
// back until it closed the connection ("" when it did not within 10 s).
inline std::string rawExchange(unsigned short port, const std::string& text) {
  namespace beast = boost::beast;
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code ec;
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return {};
  stream.expires_after(std::chrono::seconds(10));
  boost::asio::write(stream, boost::asio::buffer(text), ec);
  std::string got;
  char buf[4096];
  for (;;) {
    const std::size_t n = stream.read_some(boost::asio::buffer(buf), ec);
    got.append(buf, n);
    if (ec == boost::asio::error::eof) return got;
    if (ec) return {};
  }
}

// Runs the program with args to its end: its exit status and what it
// printed.
inline std::pair<int, std::string> runBoardCommand(std::vector<std::string> args) {
  const auto [pid, out] = spawnBoard(std::move(args), true);
  std::string output;
  char buf[4096];
  for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;) output.append(buf, static_cast<std::size_t>(n));
  ::close(out);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {exitStatusOf(status), output};
}

}  // namespace orvalith::board::testing
