#include "board/secret_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/hex_text.h"
#include "board/signing.h"

namespace orvalith::board {

namespace {

constexpr std::size_t MIN_SECRET_BYTES = 32;
constexpr std::size_t MAX_SECRET_BYTES = 4096;

[[noreturn]] void fail(const std::string& path, const char* what) {
  throw std::runtime_error("secret file " + path + ": " + what +
                           (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// Writes a new secret, unless another server made the file meanwhile.
void create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return;
    fail(path, "cannot be made");
  }
  std::array<std::uint8_t, MIN_SECRET_BYTES> key{};
  randomBytes(key);
  const std::string text = hexOf(key) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) fail(path, "cannot be written");
}

}  // namespace

std::vector<std::uint8_t> loadOrCreateSecret(const std::string& path) {
  errno = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    create(path);
    errno = 0;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) fail(path, "cannot be read");
  std::vector<std::uint8_t> bytes(MAX_SECRET_BYTES + 1);
  std::size_t size = 0;
  for (;;) {
    const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      fail(path, "cannot be read");
    }
    if (n == 0 || (size += static_cast<std::size_t>(n)) == bytes.size()) break;
  }
  ::close(fd);
  errno = 0;
  if (size > MAX_SECRET_BYTES) fail(path, "is larger than 4096 bytes");
  if (size < MIN_SECRET_BYTES) fail(path, "holds fewer than 32 bytes");
  bytes.resize(size);
  return bytes;
}

}  // namespace orvalith::board
