#include "progress/save_keeper.h"

#include "progress/save_json.h"

namespace orvalith {

bool SaveKeeper::load() {
  seen_ = storage_.read(SAVE_KEY);
  record_ = defaultSave();
  if (!seen_ || seen_->empty() || adopt(*seen_)) return false;
  // Told once: a text already kept was announced when it was kept.
  if (storage_.read(UNREADABLE_SAVE_KEY) == seen_) return false;
  toKeep_ = seen_;
  keepUnreadable();
  return true;
}

bool SaveKeeper::refresh() {
  const std::optional<std::string> text = storage_.read(SAVE_KEY);
  // Gone or unreadable storage leaves the record as it is: the next store
  // writes it back.
  if (!text || text->empty() || text == seen_) return false;
  seen_ = text;
  if (adopt(*text)) return true;
  toKeep_ = text;
  keepUnreadable();
  return false;
}

bool SaveKeeper::adopt(const std::string& text) {
  const std::optional<SaveJson> parsed = parseSaveJson(text);
  if (!parsed || !parsed->is_object()) return false;
  // Assigned into the same object: the screens and a run in progress hold
  // references into it.
  record_ = saveFromParsed(*parsed);
  return true;
}

bool SaveKeeper::keepUnreadable() {
  if (!toKeep_) return true;
  if (!storage_.write(UNREADABLE_SAVE_KEY, *toKeep_)) return false;
  toKeep_.reset();
  return true;
}

bool SaveKeeper::store() {
  // The unreadable text is kept before the write that would replace it.
  if (!keepUnreadable()) return false;
  forgetRewrittenMembers(record_);
  std::string text = saveToJson(record_);
  if (!storage_.write(SAVE_KEY, text)) return false;
  seen_ = std::move(text);
  return true;
}

void SaveKeeper::replace(const SaveRecord& imported) {
  const bool fullscreen = record_.fullscreen;
  record_ = imported;
  record_.fullscreen = fullscreen;
}

std::optional<std::string> SaveKeeper::unreadable() const { return storage_.read(UNREADABLE_SAVE_KEY); }

}  // namespace orvalith
