/*
 * Loads the ticket-signing secret from its file, and makes the file first when it is missing.
 * loadOrCreateSecret opens the path without blocking; on ENOENT it calls create, which writes a
 * random key to a uniquely named draft and links it to the path, then it opens the path again, so
 * whichever server linked first supplies the secret that all of them read. The open file must be
 * regular and closed to group and others before at most 4096 bytes are read. fail appends errno's
 * text when errno is set, so errno is zeroed before failures that have no system cause.
 */
#include "board/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error("secret file " + path + ": " + what +
                           (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// Writes a new secret beside path and gives it the name, unless another
// server made the file meanwhile. True when this one made it.
bool create(const std::string& path) {
  std::array<std::uint8_t, 8> tag{};
  randomBytes(tag);
  // The draft's name ends in 16 random hex digits, so two servers making the secret at once write
  // different drafts, and O_EXCL refuses a draft that already exists.
  const std::string draft = path + ".new-" + hexOf(tag);
  const int fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail(path, "cannot be made");
  std::array<std::uint8_t, MIN_SECRET_BYTES> key{};
  randomBytes(key);
  const std::string text = hexOf(key) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !synced || !closed) {
    ::unlink(draft.c_str());
    fail(path, "cannot be written");
  }
  // link() never replaces a file: the first server's secret stays.
  const bool linked = ::link(draft.c_str(), path.c_str()) == 0;
  // errno is kept before unlink, which may overwrite it, so a failed link reports the link's own
  // error.
  const int linkErrno = errno;
  ::unlink(draft.c_str());
  if (!linked && linkErrno != EEXIST) {
    errno = linkErrno;
    fail(path, "cannot be made");
  }
  return linked;
}

}  // namespace

Secret loadOrCreateSecret(const std::string& path) {
  Secret secret;
  errno = 0;
  // Without blocking: opening a FIFO would wait for a writer.
  constexpr int READ_FLAGS = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), READ_FLAGS);
  if (fd < 0 && errno == ENOENT) {
    secret.made = create(path);
    errno = 0;
    fd = ::open(path.c_str(), READ_FLAGS);
  }
  if (fd < 0) fail(path, "cannot be read");
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    fail(path, "cannot be read");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = 0;
    fail(path, "is not a regular file");
  }
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    ::close(fd);
    errno = 0;
    fail(path, "may be read or written by other users; make it its owner's only: chmod 600 " + path);
  }
  // The buffer is one byte larger than the limit, so a read that fills it proves the file too
  // large without reading the rest: a 5000-byte file stops at 4097 bytes and is refused.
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
  secret.bytes = std::move(bytes);
  return secret;
}

}  // namespace orvalith::board
