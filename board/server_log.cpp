/*
 * Builds each log line in full and hands it to writeLine: logRequest puts the UTC date and clock
 * from nowMs before the cleaned method and path, then the status and the milliseconds.
 */
#include "board/server_log.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "sim/daily.h"

namespace orvalith::board {

namespace {

// Printable ASCII only: a path is the client's text.
void appendClean(std::string& out, std::string_view text, std::size_t max) {
  // Spaces and control bytes become '?' as well, so a path cannot add fields or lines: "a b\n"
  // becomes "a?b?".
  for (const char c : text.substr(0, max)) out += (c > ' ' && c < 127) ? c : '?';
  if (text.size() > max) out += "...";
}

// One write, so that lines from different threads never mix.
void writeLine(const std::string& line) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void logRequest(std::int64_t nowMs, std::string_view method, std::string_view path, unsigned status, double ms) {
  // Taking the remainder twice keeps the time of day in range for negative nowMs too: -1 gives
  // 86399999, which prints as T23:59:59.999Z.
  const std::int64_t msOfDay = ((nowMs % 86400000) + 86400000) % 86400000;
  char clock[40];
  std::snprintf(clock, sizeof clock, "T%02d:%02d:%02d.%03dZ ", static_cast<int>(msOfDay / 3600000),
                static_cast<int>(msOfDay / 60000 % 60), static_cast<int>(msOfDay / 1000 % 60),
                static_cast<int>(msOfDay % 1000));
  std::string line = dateKeyAt(nowMs) + clock;
  appendClean(line, method.empty() ? "-" : method, 16);
  line += ' ';
  appendClean(line, path.empty() ? "-" : path, 200);
  char tail[48];
  std::snprintf(tail, sizeof tail, " %u %.1fms\n", status, ms);
  line += tail;
  writeLine(line);
}

void logProblem(std::string_view what) {
  std::string line = "orvalith-board: ";
  line += what;
  line += '\n';
  writeLine(line);
}

}  // namespace orvalith::board
