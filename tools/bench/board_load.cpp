// The board's figures, printed as one JSON line per measurement for
// scripts/bench-board.sh (which starts the server and makes the replays):
//
//   orvalith-bench-board verify FILE DAY [REPEAT]
//       CPU seconds to verify a replay as the server does (decoded, played
//       to its end, checked), REPEAT times (default 3) on this thread, and
//       the verifications one core does per second.
//   orvalith-bench-board submit PORT DAY FOLDER CLIENTS
//       every replay in FOLDER sent once, by CLIENTS clients at a time, each
//       with a fresh ticket and player id: submissions per second from the
//       first to the last answer, and each submission's latency (its ticket
//       not counted), median and 99th percentile.
//   orvalith-bench-board read PORT DAY CONNECTIONS SECONDS
//       CONNECTIONS keep-alive connections each asking for the day's board
//       (50 entries) again as soon as it is answered, for SECONDS: reads per
//       second and their latency, median and 99th percentile.
//
//   orvalith-bench-board contend PORT DAY FLOOD_FILE HONEST_FOLDER SECONDS
//       an honest player at 127.0.0.1 sends each replay in HONEST_FOLDER,
//       one every two seconds, while two addresses (127.0.0.2, 127.0.0.3, four
//       clients each) send FLOOD_FILE with its last byte changed (a file
//       verified to its end, then refused) as fast as they are answered,
//       and a third (127.0.0.4) holds as many slow connections as it is
//       let, sending a byte of a header each second; for SECONDS at least:
//       the honest submissions' latency (their tickets not counted), median
//       and 99th percentile, what the others were answered, and how many
//       slow connections were open at the end.
//
// All traffic goes to the loopback; the client runs on the same machine as
// the server.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/run_verifier.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The q-quantile of the samples (nearest rank).
double quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(rank, samples.size() - 1)];
}

int verify(const std::string& file, const std::string& day, int repeat) {
  const std::vector<std::uint8_t> bytes = readFile(file);
  std::vector<double> seconds;
  orvalith::board::VerifiedRun run;
  const std::atomic<bool> never{false};
  for (int i = 0; i < repeat; ++i) {
    const double start = threadSeconds();
    if (auto refusal = orvalith::board::verifyDailyRun(bytes, day, nullptr, never, run)) {
      std::fprintf(stderr, "orvalith-bench-board: %s: %s\n", file.c_str(), refusal->reason.c_str());
      return 1;
    }
    seconds.push_back(threadSeconds() - start);
  }
  const double median = quantile(seconds, 0.5);
  std::printf(
      "{\"measure\":\"verify\",\"gameSeconds\":%.1f,\"bytes\":%zu,\"cpuSecondsMedian\":%.3f,"
      "\"perCorePerSecond\":%.3f}\n",
      run.t, bytes.size(), median, 1 / median);
  return 0;
}

// One request on a connection of its own; the status and body, or 0.
std::pair<unsigned, std::string> request(unsigned short port, http::verb method, const std::string& target,
                                         const std::vector<std::pair<std::string, std::string>>& headers,
                                         std::string body, const char* from = "127.0.0.1") {
  net::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code ec;
  stream.socket().open(tcp::v4(), ec);
  stream.socket().bind(tcp::endpoint(net::ip::make_address(from), 0), ec);
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return {0, ec.message()};
  http::request<http::string_body> req{method, target, 11};
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) req.set(name, value);
  req.body() = std::move(body);
  req.prepare_payload();
  http::write(stream, req, ec);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  if (!ec) http::read(stream, buffer, res, ec);
  if (ec) return {0, ec.message()};
  return {res.result_int(), res.body()};
}

int submit(unsigned short port, const std::string& day, const std::string& folder, int clients) {
  std::vector<std::vector<std::uint8_t>> replays;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".orvr") replays.push_back(readFile(entry.path()));
  }
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::vector<double> latencies;
  std::size_t refused = 0;
  std::string firstRefusal;
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < replays.size();) {
        const auto ticket = request(port, http::verb::post, "/api/daily/ticket", {}, {});
        const std::size_t at = ticket.second.find("\"ticket\":\"");
        const std::string text =
            at == std::string::npos ? "" : ticket.second.substr(at + 10, ticket.second.find('"', at + 10) - at - 10);
        char player[33];
        std::snprintf(player, sizeof player, "%032zx", i + 1);
        const auto sent = Clock::now();
        const auto answer = request(port, http::verb::post, "/api/daily/" + day + "/runs",
                                    {{"Content-Type", "application/octet-stream"},
                                     {"X-Orvalith-Ticket", text},
                                     {"X-Orvalith-Name", "Bench"},
                                     {"X-Orvalith-Player", player}},
                                    std::string(replays[i].begin(), replays[i].end()));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        std::lock_guard lock(mutex);
        if (answer.first == 201) {
          latencies.push_back(ms);
        } else {
          if (firstRefusal.empty()) firstRefusal = std::to_string(answer.first) + " " + answer.second;
          ++refused;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "{\"measure\":\"submit\",\"clients\":%d,\"kept\":%zu,\"refused\":%zu,\"seconds\":%.2f,\"perSecond\":%.3f,"
      "\"p50ms\":%.1f,\"p99ms\":%.1f}\n",
      clients, latencies.size(), refused, seconds, static_cast<double>(latencies.size()) / seconds,
      quantile(latencies, 0.5), quantile(latencies, 0.99));
  if (refused) std::fprintf(stderr, "orvalith-bench-board: a submission was refused: %s\n", firstRefusal.c_str());
  return refused ? 1 : 0;
}

// One keep-alive connection reading the board again and again until the
// deadline.
class Reader : public std::enable_shared_from_this<Reader> {
 public:
  Reader(net::io_context& io, const std::string& target, Clock::time_point deadline, std::vector<double>& latencies,
         std::size_t& errors)
      : stream_(io), deadline_(deadline), latencies_(latencies), errors_(errors) {
    req_ = {http::verb::get, target, 11};
    req_.set(http::field::host, "127.0.0.1");
  }

  void start(unsigned short port) {
    stream_.async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port),
                          [self = shared_from_this()](beast::error_code ec) {
                            if (ec) return self->fail();
                            self->ask();
                          });
  }

 private:
  void ask() {
    if (Clock::now() >= deadline_) return;
    sent_ = Clock::now();
    stream_.expires_after(std::chrono::seconds(30));
    http::async_write(stream_, req_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail();
      self->res_ = {};
      http::async_read(self->stream_, self->buffer_, self->res_, [self](beast::error_code readEc, std::size_t) {
        if (readEc || self->res_.result_int() != 200) return self->fail();
        self->latencies_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - self->sent_).count());
        self->ask();
      });
    });
  }
  void fail() { ++errors_; }

  beast::tcp_stream stream_;
  Clock::time_point deadline_;
  std::vector<double>& latencies_;
  std::size_t& errors_;
  http::request<http::empty_body> req_;
  http::response<http::string_body> res_;
  beast::flat_buffer buffer_;
  Clock::time_point sent_;
};

int read(unsigned short port, const std::string& day, int connections, double seconds) {
  net::io_context io;
  std::vector<double> latencies;
  std::size_t errors = 0;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (int i = 0; i < connections; ++i) {
    std::make_shared<Reader>(io, "/api/daily/" + day + "/board", deadline, latencies, errors)->start(port);
  }
  io.run();
  const double spent = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "{\"measure\":\"read\",\"connections\":%d,\"reads\":%zu,\"errors\":%zu,\"seconds\":%.2f,\"perSecond\":%.0f,"
      "\"p50ms\":%.2f,\"p99ms\":%.2f}\n",
      connections, latencies.size(), errors, spent, static_cast<double>(latencies.size()) / spent,
      quantile(latencies, 0.5), quantile(latencies, 0.99));
  return errors ? 1 : 0;
}

// A fresh ticket asked for from the address from, or "".
std::string ticketFrom(unsigned short port, const char* from) {
  const auto ticket = request(port, http::verb::post, "/api/daily/ticket", {}, {}, from);
  const std::size_t at = ticket.second.find("\"ticket\":\"");
  if (ticket.first != 200 || at == std::string::npos) return {};
  return ticket.second.substr(at + 10, ticket.second.find('"', at + 10) - at - 10);
}

std::pair<unsigned, std::string> sendRun(unsigned short port, const std::string& day, const std::string& ticket,
                                         const std::string& player, const std::vector<std::uint8_t>& replay,
                                         const char* from) {
  return request(port, http::verb::post, "/api/daily/" + day + "/runs",
                 {{"Content-Type", "application/octet-stream"},
                  {"X-Orvalith-Ticket", ticket},
                  {"X-Orvalith-Name", "Bench"},
                  {"X-Orvalith-Player", player}},
                 std::string(replay.begin(), replay.end()), from);
}

int contend(unsigned short port, const std::string& day, const std::string& floodFile, const std::string& folder,
            double seconds) {
  std::vector<std::uint8_t> flood = readFile(floodFile);
  flood.back() ^= 1;
  std::vector<std::vector<std::uint8_t>> honest;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".orvr") honest.push_back(readFile(entry.path()));
  }
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::map<unsigned, std::size_t> floodAnswers;
  std::vector<std::thread> threads;
  std::atomic<unsigned> player{1u << 20};
  for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
    for (int c = 0; c < 4; ++c) {
      threads.emplace_back([&, from] {
        while (!stop) {
          char id[33];
          std::snprintf(id, sizeof id, "%032x", player++);
          const std::string ticket = ticketFrom(port, from);
          const unsigned status = ticket.empty() ? 429 : sendRun(port, day, ticket, id, flood, from).first;
          {
            std::lock_guard lock(mutex);
            ++floodAnswers[status];
          }
          // A refused client waits a little, as any script would.
          if (status == 429 || status == 503) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      });
    }
  }
  std::atomic<std::size_t> slowHeld{0};
  threads.emplace_back([&] {
    net::io_context io;
    std::vector<std::unique_ptr<tcp::socket>> sockets;
    const std::string start = "POST /api/daily/ticket HTTP/1.1\r\nHost: a\r\nX-Slow: ";
    while (!stop) {
      // Open until the server closes new ones at once (the address's share).
      while (sockets.size() < 1000) {
        auto s = std::make_unique<tcp::socket>(io);
        beast::error_code ec;
        s->open(tcp::v4(), ec);
        s->bind(tcp::endpoint(net::ip::make_address("127.0.0.4"), 0), ec);
        s->connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) net::write(*s, net::buffer(start), ec);
        if (ec) break;
        sockets.push_back(std::move(s));
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
      std::erase_if(sockets, [](const std::unique_ptr<tcp::socket>& s) {
        beast::error_code ec;
        net::write(*s, net::buffer("a", 1), ec);
        return static_cast<bool>(ec);
      });
      slowHeld = sockets.size();
    }
  });

  std::vector<double> latencies;
  std::map<unsigned, std::size_t> honestRefused;
  for (std::size_t i = 0; i < honest.size() && (i < 5 || Clock::now() < deadline); ++i) {
    char id[33];
    std::snprintf(id, sizeof id, "%032zx", i + 1);
    const std::string ticket = ticketFrom(port, "127.0.0.1");
    const auto sent = Clock::now();
    const auto answer = sendRun(port, day, ticket, id, honest[i], "127.0.0.1");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    if (answer.first == 201)
      latencies.push_back(ms);
    else
      ++honestRefused[answer.first];
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  stop = true;
  for (std::thread& t : threads) t.join();
  const auto counts = [](const std::map<unsigned, std::size_t>& m) {
    std::string out = "{";
    for (const auto& [status, n] : m) out += (out.size() > 1 ? ",\"" : "\"") + std::to_string(status) + "\":" + std::to_string(n);
    return out + "}";
  };
  std::printf(
      "{\"measure\":\"contend\",\"honestRanked\":%zu,\"honestRefused\":%s,\"p50ms\":%.1f,\"p99ms\":%.1f,"
      "\"floodAnswers\":%s,\"slowConnectionsHeld\":%zu}\n",
      latencies.size(), counts(honestRefused).c_str(), quantile(latencies, 0.5), quantile(latencies, 0.99),
      counts(floodAnswers).c_str(), slowHeld.load());
  return honestRefused.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto port = [&](std::size_t i) { return static_cast<unsigned short>(std::stoi(args.at(i))); };
  if (args.size() >= 3 && args[0] == "verify")
    return verify(args[1], args[2], args.size() > 3 ? std::stoi(args[3]) : 3);
  if (args.size() == 5 && args[0] == "submit") return submit(port(1), args[2], args[3], std::stoi(args[4]));
  if (args.size() == 5 && args[0] == "read") return read(port(1), args[2], std::stoi(args[3]), std::stod(args[4]));
  if (args.size() == 6 && args[0] == "contend") return contend(port(1), args[2], args[3], args[4], std::stod(args[5]));
  std::fprintf(stderr,
               "usage: orvalith-bench-board verify FILE DAY [REPEAT]\n"
               "       orvalith-bench-board submit PORT DAY FOLDER CLIENTS\n"
               "       orvalith-bench-board read PORT DAY CONNECTIONS SECONDS\n"
               "       orvalith-bench-board contend PORT DAY FLOOD_FILE HONEST_FOLDER SECONDS\n");
  return 2;
}
