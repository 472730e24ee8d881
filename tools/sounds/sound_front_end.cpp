// The page that plays the game's sounds one at a time for
// tools/render_sounds.mjs: the game's own synthesizer on the ordinary web
// entry. At start-up it lists a button per effect and one for the music in
// the overlay; a click on one unlocks the audio output, as in the game, and
// plays that effect, or starts the music at the intensity of 5:00 of a run.
#include <string>

#include "audio/synthesizer.h"
#include "platform/front_end.h"

namespace orvalith {
namespace {

constexpr int SFX_COUNT = static_cast<int>(Sfx::Buy) + 1;
constexpr double MUSIC_INTENSITY = 0.5;

class SoundFrontEnd final : public InputlessFrontEnd {
 public:
  explicit SoundFrontEnd(Platform& p) : p_(p), synth_(p.audio, p.timers) {}

  void start() override {
    std::string html = "<div id=\"sounds\">";
    for (int i = 0; i < SFX_COUNT; ++i) {
      const std::string name = sfxName(static_cast<Sfx>(i));
      html += "<button data-act=\"effect\" data-arg=\"" + name + "\">" + name + "</button>";
    }
    html += "<button data-act=\"music\">music</button>";
    // Written last: its presence tells the tool the page is ready.
    html += "<p id=\"sounds-ready\">ready</p></div>";
    const ElementId ui = p_.document.byId("ui");
    p_.document.setHtml(ui, html);
    p_.document.setClassName(ui, "");
  }

  void uiClick(std::string_view act, std::string_view arg, bool) override {
    synth_.unlock();
    if (act == "music") {
      synth_.setIntensity(MUSIC_INTENSITY);
      synth_.startMusic();
      return;
    }
    for (int i = 0; i < SFX_COUNT; ++i) {
      if (arg == sfxName(static_cast<Sfx>(i))) synth_.play(static_cast<Sfx>(i), 0);
    }
  }

  // Nothing moves on this page; the frame only closes the loop's frame.
  void frame(double) override { p_.graphics.endFrame(); }
  void resize(double, double, double) override {}

 private:
  Platform& p_;
  Synthesizer synth_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeFrontEnd(Platform& platform) { return std::make_unique<SoundFrontEnd>(platform); }

}  // namespace orvalith
