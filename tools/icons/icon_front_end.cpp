// The page that paints the application icons: a front end for the ordinary
// web entry that, at start-up, paints the icon at each size the page needs
// and shows each one as an image whose source is its PNG data URL. The
// browser is the raster engine, exactly as for the game's own sprites;
// tools/make_icons.mjs opens this page headless and collects the images.
#include <array>
#include <string>

#include "platform/front_end.h"
#include "render/app_icon.h"

namespace orvalith {
namespace {

// The sizes the web manifest lists.
constexpr std::array<int, 2> ICON_SIZES{192, 512};

class IconFrontEnd final : public InputlessFrontEnd {
 public:
  explicit IconFrontEnd(Platform& p) : p_(p) {}

  void start() override {
    Document& d = p_.document;
    const ElementId ui = d.byId("ui");
    std::string html = "<div id=\"icons\">";
    for (const int size : ICON_SIZES) {
      const std::string url = p_.graphics.toDataUrl(makeAppIcon(p_.graphics, size));
      const std::string px = std::to_string(size);
      html += "<img data-size=\"" + px + "\" width=\"" + px + "\" height=\"" + px + "\" alt=\"\" src=\"" + url +
              "\">";
    }
    // Written last: its presence tells the tool every image is in place.
    html += "<p id=\"icons-ready\">ready</p></div>";
    d.setHtml(ui, html);
    d.setClassName(ui, "");
  }

  // Nothing moves on this page; the frame only closes the loop's frame.
  void frame(double) override { p_.graphics.endFrame(); }
  void resize(double, double, double) override {}

 private:
  Platform& p_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeFrontEnd(Platform& platform) { return std::make_unique<IconFrontEnd>(platform); }

}  // namespace orvalith
