// The name a save dialog offers for a page's download: always one plain name
// inside the chosen folder, whatever the page suggests.
#include <gtest/gtest.h>

#include <string>

#include "host/shell/download_name.h"

namespace orvalith::host {
namespace {

TEST(SafeDownloadName, IsAlwaysOnePlainVisibleName) {
  struct Case {
    std::string suggested;
    std::string name;
  };
  const Case cases[] = {
      {"run-2030-01-02.orvreplay", "run-2030-01-02.orvreplay"},
      {"Kael's best run (10_00).orvreplay", "Kael's best run (10_00).orvreplay"},
      {"caf\xC3\xA9 \xE2\x98\x85.txt", "caf\xC3\xA9 \xE2\x98\x85.txt"},  // UTF-8 stays
      // paths: only the last part
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\Windows\\evil.exe", "evil.exe"},
      {"dir/", "orvalith-download"},
      // nothing, dots or spaces only: the fallback
      {"", "orvalith-download"},
      {".", "orvalith-download"},
      {"..", "orvalith-download"},
      {" . . ", "orvalith-download"},
      // trimmed ends, so never hidden and never ending in a dot
      {"  .hidden.txt. ", "hidden.txt"},
      // refused characters become '_', controls and text-reordering marks go
      {"a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h"},
      {"tab\there\nnew\x7f\xC2\x85line", "tabherenewline"},
      {"evil\xE2\x80\xAEgpj.exe", "evilgpj.exe"},     // right-to-left override
      {"zero\xE2\x80\x8Bwidth\xEF\xBB\xBF", "zerowidth"},  // ZWSP, BOM
      {std::string("nul\0byte", 8), "nulbyte"},
      // bytes that are not UTF-8: lone continuation, overlong '/', surrogate,
      // a cut sequence
      {"a\x80z", "a_z"},
      {"a\xC0\xAFz", "a__z"},
      {"a\xED\xA0\x80z", "a___z"},
      {"end\xE2\x98", "end__"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(safeDownloadName(c.suggested, "orvalith-download"), c.name);
  }
}

TEST(SafeDownloadName, ALongNameIsCutOnACharacterKeepingItsExtension) {
  // 300 bytes of two-byte letters, then the extension.
  std::string stem;
  for (int i = 0; i < 150; ++i) stem += "\xC3\xA9";
  const std::string name = safeDownloadName(stem + ".orvreplay", "x");
  EXPECT_LE(name.size(), MAX_FILE_NAME_BYTES);
  EXPECT_TRUE(name.ends_with("\xC3\xA9.orvreplay")) << "a whole letter before the extension";
  EXPECT_EQ(name.size(), 254u);  // 122 letters and 10 bytes of extension

  // An extension too long to be one is cut like the rest.
  const std::string plain = safeDownloadName(std::string(200, 'a') + "." + std::string(100, 'b'), "x");
  EXPECT_EQ(plain, std::string(200, 'a') + "." + std::string(54, 'b'));
}

}  // namespace
}  // namespace orvalith::host
