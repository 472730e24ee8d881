/*
 * Builds each menu screen as one markup string with Html, escaping table and save texts through
 * text(), and writes it with set, which hands it to the overlay and remembers which screen method
 * drew it along with the overlay's write count. redraw calls that method again only when nothing
 * else has written to the overlay since, so a screen can show a record changed elsewhere without
 * covering a later dialog. Most action handlers follow one order: refreshSave to load the latest
 * stored record, check and change save_ in place, persist, then draw the affected screen again.
 * The settings screen keeps its transient state in members (inRun_, listening_, keyNote_,
 * learned_), so showSettingsAgain can rebuild it exactly as it was.
 */
#include "ui/menus.h"

#include <cmath>

#include "audio/synth.h"
#include "platform/environment.h"
#include "progress/save_record.h"
#include "render/sprite_atlas.h"
#include "sim/daily.h"
#include "ui/markup.h"
#include "ui/overlay.h"
#include "ui/controls.h"
#include "ui/screen_actions.h"
#include "ui/settings_markup.h"

namespace orvalith {

namespace {

// Ties a toggle's data-arg key and label to a bool member of Settings through a pointer to member,
// so drawing the switch and flipping it read the same table.
struct SettingRow {
  const char* key;
  const char* label;
  bool Settings::*field;
};

// The order here is the order on screen; showSettingsAgain inserts the effects volume row after
// "sound" and the music volume row after "music".
constexpr SettingRow SETTING_ROWS[] = {
    {"sound", "Sound effects", &Settings::sound},
    {"music", "Music", &Settings::music},
    {"shake", "Screen shake", &Settings::shake},
    {"numbers", "Damage numbers", &Settings::numbers},
};

// Linear search over HEROES; an unknown id gives nullptr, which pickHero treats as a request to do
// nothing.
const HeroRow* findHero(std::string_view id) {
  for (const HeroRow& h : HEROES) {
    if (id == h.id) return &h;
  }
  return nullptr;
}

// The level the player owns of a Forge row and what the next one costs.
struct ForgeState {
  // Kept as a double, as save.forgeLevel returns it, so it compares directly with row.max and
  // feeds the cost formula.
  double level;
  // True once level reaches row.max or passes it, so a record holding more than the maximum still
  // reads as maxed.
  bool maxed;
  // Only meaningful when not maxed; it is the price of the next level.
  double cost;
};

// Cost grows linearly with the owned level: with baseCost 100, costStep 50 and level 2, the next
// level costs 100 + 50 * 2 = 200.
ForgeState forgeState(const SaveRecord& save, const ForgeRow& row) {
  const double level = save.forgeLevel(row.id);
  return {level, level >= row.max, row.baseCost + row.costStep * level};
}

}  // namespace

// fullscreen_ is declared after the references, so its initializer runs last and receives the same
// save, act, env and overlay.
Menus::Menus(SaveRecord& save, ScreenActions& act, Overlay& overlay, Synth& synth, Environment& env,
             const SpriteAtlas& atlas, const UtcClock& clock)
    : save_(save),
      act_(act),
      overlay_(overlay),
      synth_(synth),
      env_(env),
      atlas_(atlas),
      clock_(clock),
      fullscreen_(save, act, env, overlay) {}

// The main menu is never drawn from inside a run, so inRun_ is cleared here.
void Menus::showMenu() {
  inRun_ = false;
  const HeroRow& hero = heroById(save_.hero);

  Html h;
  // The extra "resuming" class is added only while an unfinished run is offered, matching the
  // resume button below.
  h.raw(unfinished_ ? "<div class=\"screen menu resuming\"><div class=\"topbar\">"
                    : "<div class=\"screen menu\"><div class=\"topbar\">").raw(brand()).raw(goldPill()).raw("</div>");
  h.raw("<div class=\"menu-main\"><h1 class=\"logo\">orvalith</h1>");
  h.raw("<p class=\"tag\">Forge your blades. Survive the horde.</p>");
  // The portrait source comes from the atlas and is written raw; the hero's name and title come
  // from the tables and go through text().
  h.raw("<div class=\"hero-stage\"><img class=\"hero-big\" src=\"")
      .raw(atlas_.portrait(hero.id))
      .raw("\" alt=\"")
      .text(hero.name)
      .raw("\"><div class=\"hero-name\">")
      .text(hero.name)
      .raw(" <span>")
      .text(hero.title)
      .raw("</span></div></div>");
  if (unfinished_) h.raw(resumeRunButton(*unfinished_));
  h.raw("<button class=\"btn big primary\" data-act=\"play\">Play</button>");
  h.raw("<div class=\"daily-row\"><button class=\"btn daily\" data-act=\"daily\"><b>Daily run</b><small>");
  // The stored best is shown only when its key equals today's key from clock_; a best from another
  // day would not belong to today's run.
  if (save_.daily.key == dailyKey(clock_)) {
    h.raw("Today's best: ").text(env_.formatCount(save_.daily.best));
  } else {
    h.raw("Same run for everyone today");
  }
  // Forge levels live in each player's own storage, so a daily run takes none.
  h.raw("</small><small>No Forge upgrades</small></button><button class=\"btn ghost board-open\" data-act=\"board\">Today's board</button></div>");
  h.raw(dailyReplayButton(replayShelf_, dailyKey(clock_)));
  h.raw("<div class=\"menu-grid\">");
  h.raw("<button class=\"btn\" data-act=\"forge\">").raw(iconImg(atlas_, "might")).raw("Forge</button>");
  h.raw("<button class=\"btn\" data-act=\"heroes\">").raw(iconImg(atlas_, "armor")).raw("Heroes</button>");
  h.raw("<button class=\"btn\" data-act=\"shop\">").raw(iconImg(atlas_, "gold")).raw("Shop</button>");
  h.raw("<button class=\"btn\" data-act=\"how\">").raw(iconImg(atlas_, "haste")).raw("How to play</button>");
  h.raw("</div>");
  h.raw("<div class=\"menu-foot\">").raw(replayMenuButtons(replayShelf_));
  h.raw("<button class=\"btn ghost small\" data-act=\"runs\">Runs</button>");
  h.raw("<button class=\"btn ghost small\" data-act=\"settings\">Settings</button></div>");
  // Time is capped and floored by formatTime; wins read "1 win" but "0 wins" and "2 wins".
  h.raw("<p class=\"stats\">Best: ")
      .raw(formatTime(save_.best.time))
      .raw(" survived \u00b7 ")
      .text(env_.formatCount(save_.best.kills))
      .raw(" defeated \u00b7 ")
      .num(save_.wins)
      .raw(save_.wins == 1 ? " win" : " wins")
      .raw("</p></div>");
  h.raw("<p class=\"promise\">Free to play. Fair to play. No ads, ever.</p></div>");
  set(&Menus::showMenu, h.str(), "menu-bg");
}

void Menus::showHow() {
  struct Card {
    const char* title;
    const char* text;
  };
  // A static constexpr table, so the cards are built once and live for the whole program.
  static constexpr Card CARDS[] = {
      {"Move",
       "Drag anywhere on the screen with one thumb, or use WASD / arrow keys. Your weapons attack on their own."},
      {"Grow",
       "Collect the gems monsters drop. Each level lets you pick a new weapon or an upgrade. Up to 4 weapons and 4 "
       "trinkets."},
      {"Survive 10 minutes",
       "Elites carry chests. The King Slime arrives at 5:00. At 10:00 the Hollow Warlord comes for you. Beat it to "
       "win."},
      {"Forge",
       "Gold you collect stays with you. Spend it at the Forge on permanent upgrades and new heroes, then go again "
       "stronger."},
  };
  Html h;
  h.raw("<div class=\"screen panel-screen\">").raw(topbar()).raw("<h2>How to play</h2><div class=\"how\">");
  for (const Card& c : CARDS) {
    // Even these constant texts go through text(), so an &, < or > in a card is escaped.
    h.raw("<div class=\"card\"><h3>").text(c.title).raw("</h3><p>").text(c.text).raw("</p></div>");
  }
  h.raw("</div><button class=\"btn big primary\" data-act=\"play\">Play</button></div>");
  set(&Menus::showHow, h.str());
}

void Menus::showForge() {
  Html h;
  h.raw("<div class=\"screen panel-screen\">").raw(topbar()).raw("<h2>The Forge</h2>");
  h.raw("<p class=\"sub\">Permanent upgrades, paid with gold you find in runs.</p><div class=\"list\">");
  for (const ForgeRow& row : FORGE_UPGRADES) {
    const ForgeState s = forgeState(save_, row);
    h.raw("<div class=\"card forge-card\"><div><h3>")
        .text(row.name)
        .raw("</h3><p>")
        .text(row.desc)
        .raw("</p><div class=\"pips\">");
    // One pip per possible level, lit while i < level: with max 5 and level 2, two lit pips and
    // then three dark ones.
    for (int i = 0; i < row.max; ++i) h.raw(i < s.level ? "<i class=\"on\"></i>" : "<i></i>");
    h.raw("</div></div>");
    // A maxed row gets a ghost button; the button is disabled when maxed or when gold is below the
    // cost. buy repeats both checks after refreshing the record.
    h.raw(s.maxed ? "<button class=\"btn ghost buy\"" : "<button class=\"btn primary buy\"")
        .raw(" data-act=\"buy\" data-arg=\"")
        .text(row.id)
        .raw("\"")
        .raw(s.maxed || save_.gold < s.cost ? " disabled>" : ">");
    if (s.maxed) {
      h.raw("Maxed");
    } else {
      h.raw(iconImg(atlas_, "gold", "ic sm")).num(s.cost);
    }
    h.raw("</button></div>");
  }
  h.raw("</div><button class=\"btn big primary\" data-act=\"play\">Play</button></div>");
  set(&Menus::showForge, h.str());
}

void Menus::showHeroes() {
  Html h;
  h.raw("<div class=\"screen panel-screen\">").raw(topbar()).raw("<h2>Heroes</h2>");
  h.raw("<p class=\"sub\">Unlock heroes with gold earned by playing. No purchase needed.</p><div class=\"list\">");
  for (const HeroRow& hero : HEROES) {
    const bool selected = save_.hero == hero.id;
    const WeaponRow& weapon = weaponRow(hero.weapon);
    h.raw(selected ? "<div class=\"card hero-card sel\">" : "<div class=\"card hero-card\">")
        .raw("<img src=\"")
        .raw(atlas_.portrait(hero.id))
        .raw("\" alt=\"\"><div><h3>")
        .text(hero.name)
        .raw(" <span>")
        .text(hero.title)
        .raw("</span></h3><p>")
        .text(hero.desc)
        .raw("</p><p class=\"mini\">Health ")
        .num(hero.hp)
        .raw(" \u00b7 Speed ")
        .num(hero.speed)
        .raw(" \u00b7 ")
        .raw(iconImg(atlas_, weapon.icon, "ic sm"))
        .raw(" ")
        .text(weapon.name)
        .raw("</p></div>");
    // Three cases: the selected hero gets a disabled button; an owned hero can be selected for
    // free; any other hero offers an unlock at its cost, disabled while gold falls short.
    if (selected) {
      h.raw("<button class=\"btn ghost\" disabled>Selected</button>");
    } else if (save_.ownsHero(hero.id)) {
      h.raw("<button class=\"btn primary\" data-act=\"hero\" data-arg=\"").text(hero.id).raw("\">Select</button>");
    } else {
      h.raw("<button class=\"btn primary\" data-act=\"hero\" data-arg=\"")
          .text(hero.id)
          .raw(save_.gold < hero.cost ? "\" disabled>" : "\">")
          .raw("Unlock ")
          .raw(iconImg(atlas_, "gold", "ic sm"))
          .num(hero.cost)
          .raw("</button>");
    }
    h.raw("</div>");
  }
  h.raw("</div></div>");
  set(&Menus::showHeroes, h.str());
}

void Menus::showShop() {
  struct Item {
    const char* title;
    const char* kind;
  };
  static constexpr Item ITEMS[] = {
      {"Kael: Ember Knight", "Hero outfit"},
      {"Lyra: Moon Ranger", "Hero outfit"},
      {"Frost blades", "Blade design"},
      {"Golden trail", "Effect"},
  };
  Html h;
  h.raw("<div class=\"screen panel-screen\">").raw(topbar()).raw("<h2>Shop</h2>");
  h.raw(
      "<p class=\"sub\">Opens at launch. Only looks: outfits, blade designs and effects. Nothing here makes you "
      "stronger, and nothing is random.</p><div class=\"list shop\">");
  for (const Item& item : ITEMS) {
    h.raw("<div class=\"card\"><h3>")
        .text(item.title)
        .raw("</h3><p>")
        .text(item.kind)
        .raw("</p><span class=\"soon\">Coming soon</span></div>");
  }
  h.raw("</div></div>");
  set(&Menus::showShop, h.str());
}

// Opening settings afresh drops any key wait and refusal note left from an earlier visit;
// showSettingsAgain redraws without touching them.
void Menus::showSettings(bool inRun) {
  inRun_ = inRun;
  listening_ = -1;
  keyNote_.clear();
  showSettingsAgain();
}

void Menus::showSettingsAgain() {
  const bool inRun = inRun_;
  // Every redraw disarms reset, so a toggle or any other settings action between two reset presses
  // makes the next press arm it again.
  resetArmed_ = false;
  Html h;
  h.raw(inRun ? "<div class=\"screen panel-screen modal-screen\">" : "<div class=\"screen panel-screen\">")
      .raw("<div class=\"topbar\"><button class=\"btn ghost small\" data-act=\"")
      .raw(inRun ? "back-pause" : "menu")
      .raw("\">\u2190 Back</button></div><h2>Settings</h2><div class=\"list\">");
  // Shared by the table rows and the two switches that are not in Settings; key and label are our
  // own constants, but the label still goes through text().
  auto toggleRow = [&h](bool on, std::string_view key, std::string_view label) {
    h.raw(on ? "<button class=\"toggle on\"" : "<button class=\"toggle\"")
        .raw(" data-act=\"toggle\" data-arg=\"")
        .raw(key)
        .raw("\"><span>")
        .text(label)
        .raw("</span><i></i></button>");
  };
  for (const SettingRow& row : SETTING_ROWS) {
    toggleRow(save_.settings.*row.field, row.key, row.label);
    if (row.field == &Settings::sound) h.raw(volumeRow("effects", "Effects volume", save_.effectsVolume));
    if (row.field == &Settings::music) h.raw(volumeRow("music", "Music volume", save_.musicVolume));
  }
  // Shows the value fewerFlashes derives from the record and the environment; toggle inverts that
  // derived value, so the switch flips what the player sees.
  toggleRow(fewerFlashes(save_, env_), "flashes", "Fewer flashes");
  toggleRow(save_.focusPause, "focus-pause", "Pause when in the background");
  if (fullscreen_.available()) {
    h.raw(fullscreen_.on() ? "<button class=\"toggle on\"" : "<button class=\"toggle\"")
        .raw(" data-act=\"fullscreen\"><span>Fullscreen</span><i></i></button>");
  }
  h.raw("</div>");
  ControlsShown controls;
  // The learned key value is offered as a name only while its code is still the one bound; after a
  // reset or another binding, an empty name is passed instead.
  for (std::size_t i = 0; i < KEY_ACTIONS.size(); ++i) {
    const std::string& code = save_.keys.codes[i];
    controls.names[i] = shownKeyName(code, env_, learned_[i].first == code ? learned_[i].second : "");
  }
  controls.listening = listening_;
  controls.note = keyNote_;
  h.raw(controlsPart(controls));
  // Progress file buttons, the board name and reset are drawn only outside a run, matching the
  // pause dialog's limits.
  if (!inRun) {
    h.raw(
        "<p class=\"sub\">Progress is saved on this device. quorla accounts with cloud saves are coming.</p>");
    h.raw(progressFileButtons());
    h.raw(boardNameButton(save_.boardName));
    h.raw("<button class=\"btn ghost small danger\" data-act=\"reset\">Reset progress</button>");
  }
  h.raw("<p class=\"sub small\">orvalith 0.1.0 \u00b7 <a href=\"")
      .raw(MAKER_SITE)
      .raw("/privacy/\" target=\"_blank\" rel=\"noopener\" data-act=\"link\">Privacy</a> \u00b7 <a href=\"")
      .raw(MAKER_SITE)
      .raw("/terms/\" target=\"_blank\" rel=\"noopener\" data-act=\"link\">Terms</a></p></div>");
  set(&Menus::showSettingsAgain, h.str(), inRun ? "modal" : "");
}

// A screen with no class of its own becomes "modal" while a run's world stays behind, so it dims
// and blurs the world; shownAt_ is taken after the write so redraw can tell whether anything wrote
// later.
void Menus::set(void (Menus::*screen)(), std::string_view markup, std::string_view overlayClass) {
  overlay_.set(markup, overlayClass.empty() && overWorld_ ? "modal" : overlayClass);
  shown_ = screen;
  shownAt_ = overlay_.writes();
}

// A null screen means redraw never draws the notice again.
void Menus::showRestoring() { set(nullptr, restoringNotice(), "modal"); }

// True only when the board was the last screen written and the overlay has had no writes since.
bool Menus::boardShown() const { return shown_ == &Menus::showBoardAgain && shownAt_ == overlay_.writes(); }

void Menus::showBoard(BoardView view) {
  board_ = std::move(view);
  showBoardAgain();
}

// Whether the board is on show is read first, then the new view is kept either way, so a later
// showBoardAgain draws it.
void Menus::updateBoard(BoardView view) {
  const bool shown = boardShown();
  board_ = std::move(view);
  if (shown) showBoardAgain();
}

void Menus::showBoardAgain() {
  Html h;
  h.raw("<div class=\"screen panel-screen board-screen\">").raw(topbar()).raw(boardScreenBody(board_, env_)).raw("</div>");
  set(&Menus::showBoardAgain, h.str());
}

void Menus::showRuns(RunsView view) {
  runs_ = std::move(view);
  showRunsAgain();
}

void Menus::showRunsAgain() {
  Html h;
  h.raw("<div class=\"screen panel-screen runs-screen\">").raw(topbar()).raw(runsScreenBody(runs_, env_, atlas_));
  h.raw("</div>");
  set(&Menus::showRunsAgain, h.str());
}

void Menus::showNameDialog(std::string_view name, NameFault fault) {
  set(nullptr, boardNameDialog(name, fault), "modal");
}

void Menus::showUnreadableSave() { set(nullptr, unreadableSaveDialog(), "modal"); }

void Menus::showImportConfirm(const ProgressSummary& now, const ProgressSummary& incoming) {
  set(nullptr, importConfirmDialog(now, incoming), "modal");
}

void Menus::showImportRefusal(std::string_view refusal) { set(nullptr, importRefusalDialog(refusal), "modal"); }

// Calls the remembered screen method, which runs set again and so refreshes shownAt_ to the new
// write count.
void Menus::redraw() {
  if (shown_ != nullptr && shownAt_ == overlay_.writes()) (this->*shown_)();
}

// Unknown ids return before the record is refreshed; the state is computed from the refreshed
// record, not from what the screen showed.
void Menus::buy(std::string_view id) {
  const int index = forgeIndex(id);
  if (index < 0) return;
  // The price and the gold are those of the latest stored record, which
  // another window may have spent from; the screen shows the outcome.
  act_.refreshSave();
  const ForgeRow& row = FORGE_UPGRADES[static_cast<std::size_t>(index)];
  const ForgeState s = forgeState(save_, row);
  if (!s.maxed && save_.gold >= s.cost) {
    // The cost is deducted before the level rises, both on the refreshed record, and the Buy sound
    // plays only on success.
    save_.gold -= s.cost;
    save_.setForgeLevel(row.id, s.level + 1);
    synth_.play(Sfx::Buy, 0);
    act_.persist();
  }
  // Drawn whether or not the purchase happened, so a refused buy shows the current gold and price.
  showForge();
}

void Menus::pickHero(std::string_view id) {
  const HeroRow* hero = findHero(id);
  if (hero == nullptr) return;
  act_.refreshSave();
  const bool owned = save_.ownsHero(hero->id);
  // Owned heroes are selected for free; an unowned hero needs gold at least equal to its cost,
  // which is deducted and the hero added to owned ones before selecting.
  if (owned || save_.gold >= hero->cost) {
    if (!owned) {
      save_.gold -= hero->cost;
      save_.heroes.emplace_back(hero->id);
      synth_.play(Sfx::Buy, 0);
    }
    save_.hero = hero->id;
    act_.persist();
  }
  showHeroes();
}

void Menus::toggle(std::string_view key) {
  // These two switches are not members of Settings, so they are handled before the table loop; an
  // unknown key matches nothing and changes nothing.
  if (key == "flashes" || key == "focus-pause") {
    act_.refreshSave();
    if (key == "flashes") {
      save_.fewerFlashes = !fewerFlashes(save_, env_);
    } else {
      save_.focusPause = !save_.focusPause;
    }
    act_.persist();
    showSettingsAgain();
    return;
  }
  for (const SettingRow& row : SETTING_ROWS) {
    if (key != row.key) continue;
    act_.refreshSave();
    bool& on = save_.settings.*row.field;
    on = !on;
    act_.persist();
    showSettingsAgain();
    return;
  }
}

void Menus::volume(std::string_view arg) {
  // For "music:+" the id is "music" and the rest "+"; without a colon substr takes the whole arg,
  // and the npos check rejects it.
  const std::size_t colon = arg.find(':');
  const std::string_view id = arg.substr(0, colon);
  if (colon == std::string_view::npos || (id != "music" && id != "effects")) return;
  act_.refreshSave();
  double& volume = id == "music" ? save_.musicVolume : save_.effectsVolume;
  const double next = steppedVolume(volume, arg.substr(colon + 1));
  // An unchanged volume, at a limit for example, returns before persist and without a redraw.
  if (next == volume) return;
  volume = next;
  act_.persist();
  showSettingsAgain();
}

// An id that matches no action leaves any current wait in place.
void Menus::rebind(std::string_view id) {
  for (std::size_t i = 0; i < KEY_ACTIONS.size(); ++i) {
    if (id != KEY_ACTIONS[i].id) continue;
    listening_ = static_cast<int>(i);
    keyNote_.clear();
    showSettingsAgain();
    return;
  }
}

bool Menus::bindKey(std::string_view key, std::string_view code) {
  if (listening_ < 0) return false;
  if (key == "Escape") {
    stopWaiting();
    return true;
  }
  // When the platform gives no code, one is derived from the key value.
  const std::string placed = code.empty() ? codeForKey(key) : std::string(code);
  const std::string name = shownKeyName(placed, env_, key);
  act_.refreshSave();
  // actionOf returns a negative value when no action holds the code; the waiting action may keep
  // its own key.
  const int taken = save_.keys.actionOf(placed);
  // A refused key only sets the note; listening_ stays, so the screen keeps waiting for another
  // key.
  if (!bindableCode(placed)) {
    keyNote_ = name + " can't be used here. Press a letter, a digit or the space bar.";
  } else if (taken >= 0 && taken != listening_) {
    keyNote_ = name + " is taken by " + KEY_ACTIONS[static_cast<std::size_t>(taken)].label + ".";
  } else {
    const std::size_t i = static_cast<std::size_t>(listening_);
    save_.keys.codes[i] = placed;
    // The key value is kept beside the code so the settings can name the key as the player pressed
    // it.
    learned_[i] = {placed, std::string(key)};
    act_.persist();
    listening_ = -1;
    keyNote_.clear();
  }
  showSettingsAgain();
  return true;
}

void Menus::stopWaiting() {
  forgetWaiting();
  showSettingsAgain();
}

void Menus::resetKeys() {
  act_.refreshSave();
  save_.keys = KeyBindings{};
  act_.persist();
  listening_ = -1;
  keyNote_.clear();
  showSettingsAgain();
}

void Menus::toggleFullscreen() {
  fullscreen_.toggle();
  showSettingsAgain();
}

bool Menus::reset() {
  // The first press only rewrites the button's text instead of redrawing, because
  // showSettingsAgain would disarm reset again.
  if (!resetArmed_) {
    resetArmed_ = true;
    // Said the way the player pressed it: keys and pads press, fingers tap.
    overlay_.setActionText("reset", overlay_.focus().keyboardInUse() ? "Press again to erase gold, forge and heroes"
                                                                    : "Tap again to erase gold, forge and heroes");
    return false;
  }
  resetArmed_ = false;
  // In place: the app controller and any run hold references into the
  // record. Members of the latest record that the defaults lack stay.
  act_.refreshSave();
  // The record changes in place after refreshing, and persist stores the defaults; the caller then
  // draws the main menu.
  save_.resetToDefaults();
  act_.persist();
  return true;
}

// The saved gold is grouped by the environment's locale before goldPill escapes it into the pill.
std::string Menus::goldPill() { return orvalith::goldPill(atlas_, env_.formatCount(save_.gold)); }

// Used by every panel screen except settings, whose Back button depends on inRun_.
std::string Menus::topbar() {
  Html h;
  h.raw("<div class=\"topbar\"><button class=\"btn ghost small\" data-act=\"menu\">\u2190 Back</button>")
      .raw(goldPill())
      .raw("</div>");
  return h.take();
}

}  // namespace orvalith
