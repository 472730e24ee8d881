/*
 * Builds the markup for keeping progress: the resume button, the restoring notice, the export and
 * import buttons, and the dialogs for a damaged save and for an import. Each function returns one
 * whole piece of markup for the caller to place. Fixed texts are literals; names, counts and
 * refusals are added through Html.
 */
#include "ui/progress_markup.h"

#include "ui/markup.h"

namespace orvalith {

namespace {

// Writes a summary as one phrase, with singular or plural chosen by an exact count of 1: gold
// "1,200", 1 Forge level and 3 heroes gives "1,200 gold, 1 Forge level and 3 heroes", and 0 heroes
// reads "0 heroes".
void describe(Html& h, const ProgressSummary& s) {
  h.text(s.gold).raw(" gold, ").num(s.forgeLevels).raw(s.forgeLevels == 1 ? " Forge level and " : " Forge levels and ");
  h.num(s.heroes).raw(s.heroes == 1 ? " hero" : " heroes");
}

}  // namespace

std::string resumeRunButton(const UnfinishedRunShown& run) {
  Html h;
  // The hero, the time and the level share the small line, split by middle dots; data-act
  // resume-run is what the screens dispatch on.
  h.raw("<button class=\"btn big primary resume-run\" data-act=\"resume-run\"><b>Resume run</b><small>")
      .text(run.hero)
      .raw(" \u00b7 ")
      .raw(formatTime(run.t))
      .raw(" \u00b7 Level ")
      .num(run.level)
      .raw("</small></button>");
  return h.take();
}

std::string restoringNotice() {
  return "<div class=\"screen modal-screen restoring\"><h2>Restoring\u2026</h2>"
         "<p class=\"sub\">Your run is being brought back where it was.</p></div>";
}

std::string progressFileButtons() {
  return "<div class=\"row progress-file\"><button class=\"btn ghost small\" data-act=\"export-save\">Export progress"
         "</button><button class=\"btn ghost small\" data-act=\"import-save\">Import progress</button></div>";
}

std::string unreadableSaveDialog() {
  return "<div class=\"screen modal-screen save-unreadable\"><h2>Saved progress could not be read</h2>"
         "<p class=\"sub\">Your saved progress on this device is damaged, so the game starts fresh. "
         "Nothing was thrown away: the damaged save is kept as it was, and \"Export progress\" saves it as a file "
         "you can keep or send for help.</p>"
         "<div class=\"row\"><button class=\"btn\" data-act=\"export-save\">Export progress</button>"
         "<button class=\"btn primary\" data-act=\"menu\">OK</button></div></div>";
}

// describe() writes twice into one Html, so the text reads as one sentence: "Your A on this device
// will be replaced by the file's B, with its bests and settings."
std::string importConfirmDialog(const ProgressSummary& now, const ProgressSummary& incoming) {
  Html h;
  h.raw("<div class=\"screen modal-screen import-confirm\"><h2>Replace your progress?</h2><p class=\"sub\">Your ");
  describe(h, now);
  h.raw(" on this device will be replaced by the file's ");
  describe(h, incoming);
  h.raw(", with its bests and settings.</p><div class=\"row\">"
        "<button class=\"btn\" data-act=\"import-cancel\">Cancel</button>"
        "<button class=\"btn primary\" data-act=\"import-confirm\">Replace</button></div></div>");
  return h.take();
}

// The refusal is shown as given. Its OK sends import-cancel, the same action as the confirmation's
// Cancel.
std::string importRefusalDialog(std::string_view refusal) {
  Html h;
  h.raw("<div class=\"screen modal-screen import-refused\"><h2>Can't import that</h2><p class=\"sub\">")
      .text(refusal)
      .raw("</p><p class=\"sub small\">Nothing was changed.</p>"
           "<button class=\"btn big primary\" data-act=\"import-cancel\">OK</button></div>");
  return h.take();
}

}  // namespace orvalith
