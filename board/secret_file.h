// The key that signs tickets, kept in a file beside the database. Servers
// that share a database must share this file too, so that any of them takes
// a ticket another one issued.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalith::board {

// The file's bytes (at least 32). When the file does not exist, 32 random
// bytes are written to it first as 64 hexadecimal digits, readable by its
// owner only (mode 0600). Throws std::runtime_error, naming the file, when
// it cannot be read or made, or holds fewer than 32 bytes.
std::vector<std::uint8_t> loadOrCreateSecret(const std::string& path);

}  // namespace orvalith::board
