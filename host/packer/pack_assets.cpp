// The build step that turns the front end's build folder into the asset
// table's C++ source: each of the files the page needs, as one Brotli stream
// (an uncompressed meta-block where compression does not pay), ordered by a
// perfect-hash index over their paths, with the shell's scripts and their
// content-policy hashes, and the page's content policy read from its one
// source (web/content_policy.txt, which tools/serve.mjs sends too).
//
// Usage: orvalith-pack-assets <dist folder> <content policy> <output .cpp> <shell script>...
// Fails, naming the file, when one of the page's files is missing, and naming
// the line when the policy has one that is not a directive.
#include <brotli/encode.h>
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/assets/asset_table.h"
#include "host/packer/brotli_store.h"

namespace {

// Every file the page, its style sheet, its manifest and the offline worker
// refer to; their names are fixed.
constexpr const char* FILES[] = {
    "index.html",
    "assets/index-CrsF42AR.js",
    "assets/index-C0A3utCt.css",
    "assets/fredoka-latin-600-normal-C4zohCW5.woff2",
    "assets/fredoka-latin-600-normal-CcrEjrB4.woff",
    "assets/fredoka-latin-700-normal-BOIZVyIN.woff2",
    "assets/fredoka-latin-700-normal-C8FeHd3X.woff",
    "manifest.webmanifest",
    "icon-192.png",
    "icon-512.png",
    "sw.js",
};

using orvalith::host::Bytes;
using orvalith::host::storeUncompressed;

struct Packed {
  std::string path;
  Bytes stored;
  std::size_t plainSize;
};

bool readFile(const std::string& name, std::string& out) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

bool compress(const std::string& plain, Bytes& out) {
  std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  if (size == 0) size = plain.size() + 1024;
  out.resize(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, plain.size(),
                             reinterpret_cast<const std::uint8_t*>(plain.data()), &size, out.data())) {
    return false;
  }
  out.resize(size);
  return true;
}

// The first key under which every path has a slot of its own.
bool findKey(const std::vector<Packed>& files, std::uint64_t& key) {
  for (key = 0; key < 100000000; ++key) {
    std::set<std::size_t> slots;
    for (const Packed& f : files) {
      if (!slots.insert(orvalith::host::assetSlot(f.path, key, files.size())).second) break;
    }
    if (slots.size() == files.size()) return true;
  }
  return false;
}

// The script's digest in the content policy's hash-source form.
std::string hashSource(const std::string& text) {
  guint8 digest[32];
  gsize length = sizeof digest;
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  return source;
}

struct Directive {
  std::string name;
  std::string sources;
};

// The policy file's directives: every line that is neither empty nor starts
// with '#' is a name, a space and the sources. A name is lower-case letters
// and hyphens; the sources hold no ';', '"', '\\' nor control characters.
// On a bad line, error names it and the result is empty.
std::vector<Directive> readPolicy(const std::string& text, std::string& error) {
  std::vector<Directive> out;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == '#') continue;
    const std::size_t space = line.find(' ', start);
    Directive d{line.substr(start, space - start), space == std::string::npos ? "" : line.substr(space + 1)};
    while (!d.sources.empty() && d.sources.back() == ' ') d.sources.pop_back();
    const bool nameOk = d.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos;
    bool sourcesOk = !d.sources.empty();
    for (const char c : d.sources) sourcesOk = sourcesOk && c >= 0x20 && c < 0x7f && c != ';' && c != '"' && c != '\\';
    if (!nameOk || !sourcesOk) {
      error = "line " + std::to_string(number) + " is not a directive (a name, a space, then its sources): " + line;
      return {};
    }
    out.push_back(std::move(d));
  }
  if (out.empty() && error.empty()) error = "it holds no directive";
  return out;
}

// bytes as a C++ string literal, in lines; every byte that is not plain
// printable text is written as a three-digit octal escape.
void writeLiteral(std::ostream& out, const unsigned char* data, std::size_t size) {
  out << "    \"";
  std::size_t column = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out << static_cast<char>(c);
      column += 1;
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out << esc;
      column += 4;
    }
    if (column >= 96 && i + 1 < size) {
      out << "\"\n    \"";
      column = 0;
    }
  }
  out << "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: orvalith-pack-assets <dist folder> <content policy> <output .cpp> <shell script>...\n");
    return 2;
  }
  const std::string dist = argv[1];
  const char* output = argv[3];
  std::string policyText;
  if (!readFile(argv[2], policyText)) {
    std::fprintf(stderr, "orvalith-pack-assets: %s is missing\n", argv[2]);
    return 1;
  }
  std::string policyError;
  const std::vector<Directive> policy = readPolicy(policyText, policyError);
  if (policy.empty()) {
    std::fprintf(stderr, "orvalith-pack-assets: %s: %s\n", argv[2], policyError.c_str());
    return 1;
  }
  std::vector<Packed> files;
  std::size_t storedTotal = 0;
  std::size_t plainTotal = 0;
  for (const char* name : FILES) {
    std::string plain;
    if (!readFile(dist + "/" + name, plain)) {
      std::fprintf(stderr, "orvalith-pack-assets: %s/%s is missing: the asset table needs it (build the page with scripts/build-web.sh)\n",
                   dist.c_str(), name);
      return 1;
    }
    Packed p{std::string("/") + name, {}, plain.size()};
    Bytes compressed;
    if (!compress(plain, compressed)) {
      std::fprintf(stderr, "orvalith-pack-assets: Brotli could not compress %s/%s\n", dist.c_str(), name);
      return 1;
    }
    Bytes raw = storeUncompressed(plain);
    p.stored = raw.size() <= compressed.size() ? std::move(raw) : std::move(compressed);
    storedTotal += p.stored.size();
    plainTotal += p.plainSize;
    files.push_back(std::move(p));
  }
  std::vector<std::string> scripts;
  for (int i = 4; i < argc; ++i) {
    std::string text;
    if (!readFile(argv[i], text)) {
      std::fprintf(stderr, "orvalith-pack-assets: %s is missing\n", argv[i]);
      return 1;
    }
    scripts.push_back(std::move(text));
  }

  std::uint64_t key = 0;
  if (!findKey(files, key)) {
    std::fprintf(stderr, "orvalith-pack-assets: no perfect-hash key found for the paths\n");
    return 1;
  }
  std::vector<const Packed*> slots(files.size());
  for (const Packed& f : files) slots[orvalith::host::assetSlot(f.path, key, files.size())] = &f;

  std::ostringstream out;
  out << "// Generated by orvalith-pack-assets from " << dist << "; do not edit.\n"
      << "#include \"host/assets/asset_table.h\"\n#include \"host/assets/serving.h\"\n\n"
      << "namespace orvalith::host {\nnamespace {\n\n";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    out << "// " << slots[i]->path << ": " << slots[i]->stored.size() << " bytes stored, " << slots[i]->plainSize
        << " plain\nconstexpr char STORED_" << i << "[] =\n";
    writeLiteral(out, slots[i]->stored.data(), slots[i]->stored.size());
    out << ";\n\n";
  }
  out << "const AssetEntry ENTRIES[] = {\n";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    out << "    {\"" << slots[i]->path << "\", reinterpret_cast<const unsigned char*>(STORED_" << i << "), "
        << slots[i]->stored.size() << ", " << slots[i]->plainSize << "},\n";
  }
  out << "};\n\nconst ShellScript SCRIPTS[] = {\n";
  for (const std::string& s : scripts) {
    out << "    {std::string_view{\n";
    writeLiteral(out, reinterpret_cast<const unsigned char*>(s.data()), s.size());
    out << ", " << s.size() << "},\n     \"" << hashSource(s) << "\"},\n";
  }
  out << "};\n\nconstexpr PolicyDirective POLICY[] = {\n";
  for (const Directive& d : policy) out << "    {\"" << d.name << "\", \"" << d.sources << "\"},\n";
  out << "};\n\n}  // namespace\n\nstd::span<const PolicyDirective> compiledContentPolicy() { return POLICY; }\n\n"
      << "const AssetTable& compiledAssetTable() {\n"
      << "  static const AssetTable table{ENTRIES, " << files.size() << ", " << key << "ULL, "
      << (scripts.empty() ? "nullptr" : "SCRIPTS") << ", " << scripts.size() << "};\n  return table;\n}\n\n"
      << "}  // namespace orvalith::host\n";

  std::ofstream file(output, std::ios::binary);
  file << out.str();
  if (!file) {
    std::fprintf(stderr, "orvalith-pack-assets: cannot write %s\n", output);
    return 1;
  }
  std::printf("orvalith-pack-assets: %zu files, %zu bytes stored, %zu plain\n", files.size(), storedTotal,
              plainTotal);
  return 0;
}
