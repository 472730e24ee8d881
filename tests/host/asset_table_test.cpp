// The compiled table against the page folder it was made from, and the
// stored forms the reader must accept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/assets/asset_table.h"
#include "host/packer/brotli_store.h"

namespace orvalith::host {
namespace {

using namespace std::literals;

// Reads a file from the dist folder named by the ORVALITH_DIST_DIR build definition; the path
// already starts with '/', so it is appended as is. On a missing file the EXPECT records the path
// and the function goes on, returning an empty string, so the comparison that follows fails as
// well.
std::string readDist(std::string_view path) {
  std::ifstream in(std::string(ORVALITH_DIST_DIR) + std::string(path), std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the decompressed bytes into a std::string so they can be compared with readDist's text
// using ==, byte for byte.
std::string asText(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// Every entry must sit in the slot its own path hashes to under the table's hashKey and count.
// That lets a lookup go straight to one slot. The set of paths must equal the expected eleven
// exactly, so a file added to or dropped from dist fails here.
TEST(AssetTable, HoldsTheElevenFilesEachInTheSlotOfItsHash) {
  const AssetTable& table = compiledAssetTable();
  const std::set<std::string_view> expected{
      "/sw.js", "/assets/index-C0A3utCt.css", "/index.html", "/assets/index-CrsF42AR.js",
      "/assets/fredoka-latin-600-normal-C4zohCW5.woff2", "/assets/fredoka-latin-700-normal-C8FeHd3X.woff",
      "/assets/fredoka-latin-600-normal-CcrEjrB4.woff", "/manifest.webmanifest", "/icon-192.png",
      "/assets/fredoka-latin-700-normal-BOIZVyIN.woff2", "/icon-512.png"};
  std::set<std::string_view> paths;
  for (std::size_t i = 0; i < table.count; ++i) {
    const AssetEntry& e = table.entries[i];
    paths.insert(e.path);
    EXPECT_EQ(assetSlot(e.path, table.hashKey, table.count), i) << e.path;
    // findAsset must return the address of the entry itself, not an equal copy.
    EXPECT_EQ(findAsset(table, e.path), &e);
  }
  EXPECT_EQ(paths, expected);
}

// Round trip against dist: decompression must succeed, give exactly plainSize bytes, and match the
// file on disk.
TEST(AssetTable, EveryEntryDecompressesToItsFileInDist) {
  const AssetTable& table = compiledAssetTable();
  std::size_t uncompressedEntries = 0;
  for (std::size_t i = 0; i < table.count; ++i) {
    const AssetEntry& e = table.entries[i];
    const auto plain = decompressAsset(e);
    ASSERT_TRUE(plain) << e.path;
    EXPECT_EQ(plain->size(), e.plainSize) << e.path;
    EXPECT_TRUE(asText(*plain) == readDist(e.path)) << e.path;
    // A stored file: window bits 16 (one zero bit), then a meta-block that is
    // not the last, with four length nibbles.
    if (e.storedSize == e.plainSize + 4 && (e.stored[0] & 0x7) == 0) ++uncompressedEntries;
  }
  // The fonts and icons are compressed already: at least one is kept as is.
  EXPECT_GE(uncompressedEntries, 1u);
}

// Matching is exact: changed case, a missing or extra character, no leading slash, a trailing or
// doubled slash, and the empty path all give nullptr. The "\0"sv literal keeps the NUL in its
// length, so "/index.html\0" is 12 bytes and must not match the 11-byte page path.
TEST(AssetTable, LookupMatchesOnlyWholePathsByteForByte) {
  const AssetTable& table = compiledAssetTable();
  for (std::string_view path : {"/INDEX.HTML"sv, "/index.htm"sv, "index.html"sv, "/index.html/"sv, "/index.html\0"sv, ""sv,
                                "/sw.jsx"sv, "//sw.js"sv}) {
    EXPECT_EQ(findAsset(table, path), nullptr) << path;
  }
}

TEST(StoredStreams, UncompressedMetaBlocksReadBackForEverySize) {
  // Empty, one byte, exactly one block, and a file spanning three blocks.
  for (std::size_t size : {0u, 1u, 65536u, 150000u}) {
    std::string plain(size, '\0');
    // A varying byte pattern, so a block written twice or out of order shows up in the comparison.
    for (std::size_t i = 0; i < size; ++i) plain[i] = static_cast<char>((i * 7919) >> 3);
    const Bytes stored = storeUncompressed(plain);
    const std::size_t blocks = (size + 65535) / 65536;
    // Each stored meta-block adds 3 header bytes and the stream adds 1 more. For example, 150000
    // bytes take (150000 + 65535) / 65536 = 3 blocks, so 150000 + 9 + 1 = 150010 bytes. The empty
    // input takes 0 blocks and gives 1 byte.
    EXPECT_EQ(stored.size(), size + 3 * blocks + 1) << size;
    // The fields are path, stored pointer, stored size and plain size; `stored` lives through the
    // loop body, so the pointer stays valid.
    const AssetEntry entry{"/x", stored.data(), stored.size(), size};
    const auto back = decompressAsset(entry);
    ASSERT_TRUE(back) << size;
    EXPECT_TRUE(asText(*back) == plain) << size;
  }
}

// "hello, meadow" is 13 bytes. A claimed plain size of 14 or 12, a stream short by its last byte,
// and four 0xff bytes must each give an empty optional. So the output size has to equal plainSize
// exactly.
TEST(StoredStreams, DamagedOrMisSizedStreamsGiveNothing) {
  const Bytes stored = storeUncompressed("hello, meadow");
  const AssetEntry longer{"/x", stored.data(), stored.size(), 14};
  const AssetEntry shorter{"/x", stored.data(), stored.size(), 12};
  const AssetEntry truncated{"/x", stored.data(), stored.size() - 1, 13};
  const unsigned char junk[] = {0xff, 0xff, 0xff, 0xff};
  const AssetEntry garbage{"/x", junk, sizeof junk, 13};
  for (const AssetEntry* e : {&longer, &shorter, &truncated, &garbage}) EXPECT_FALSE(decompressAsset(*e));
}

}  // namespace
}  // namespace orvalith::host
