// The key that signs tickets, kept in a file beside the database. Servers
// that share a database must share this file too, so that any of them takes
// a ticket another one issued.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalith::board {

struct Secret {
  std::vector<std::uint8_t> bytes;  // at least 32
  bool made = false;                // the file was missing and made now
};

// The file's bytes. When the file does not exist, 32 random bytes are
// written, as 64 hexadecimal digits, to a file of its own (mode 0600) that
// then takes the name whole, so a server starting beside another never reads
// half a secret. Throws std::runtime_error, naming the file, when it cannot
// be read or made, is not a regular file (a FIFO would hang the start), may
// be read or written by users other than its owner (with the command that
// fixes it), or holds fewer than 32 bytes.
Secret loadOrCreateSecret(const std::string& path);

}  // namespace orvalith::board
