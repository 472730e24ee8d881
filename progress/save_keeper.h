// The one save record of the program and its stored copy. Another window of
// the same origin (a second tab) may write the same key at any time, so the
// record is never written from a stale copy: every change is made by
// refresh(), the change, then store(), all within one task of the page,
// and a write by another window (the storage event) is taken at once.
//
// A stored text that cannot be read is never lost: it is kept under a key
// of its own before anything can overwrite it.
//
// Who calls: the app controller, at start-up (load), before a change
// (refresh), after one (store), when another window wrote (refresh), and to
// export or import progress.
#pragma once

#include <optional>
#include <string>

#include "platform/storage.h"
#include "progress/save_record.h"

namespace orvalith {

// The newest stored text that could not be read as a record.
inline constexpr const char* UNREADABLE_SAVE_KEY = "orvalith.save.v1.unreadable";

class SaveKeeper {
 public:
  // storage must outlive the keeper.
  explicit SaveKeeper(Storage& storage) : storage_(storage) {}
  SaveKeeper(const SaveKeeper&) = delete;
  SaveKeeper& operator=(const SaveKeeper&) = delete;

  // The record. Its address, and those of its parts, stay the same for the
  // life of the keeper: refresh, import and reset change it in place.
  SaveRecord& record() { return record_; }
  const SaveRecord& record() const { return record_; }

  // Reads the stored record (the defaults when there is none or it cannot
  // be read). Returns true when the stored text could not be read and was
  // not kept before: the player is to be told, once. It is kept here, and
  // if storage refuses that, at the next store, which writes nothing until
  // it is kept.
  bool load();
  // Takes the stored record when its text differs from the one this keeper
  // last read or wrote (another window wrote it). Returns whether the
  // record changed. An unreadable text written by another window is kept
  // under UNREADABLE_SAVE_KEY and the record stays as it is.
  bool refresh();
  // Writes the record. False when storage refused it (or refused to keep an
  // unreadable text first); the record is unchanged and the next store
  // tries again.
  bool store();
  // Replaces the whole record in place (an imported one). The window's
  // fullscreen setting stays this window's.
  void replace(const SaveRecord& imported);

  // The text kept under UNREADABLE_SAVE_KEY, if any.
  std::optional<std::string> unreadable() const;

 private:
  // Takes text as the stored record; false when it is no record.
  bool adopt(const std::string& text);
  bool keepUnreadable();

  Storage& storage_;
  SaveRecord record_;
  // The stored text as this keeper last read or wrote it.
  std::optional<std::string> seen_;
  // An unreadable text still to be kept before the next write.
  std::optional<std::string> toKeep_;
};

}  // namespace orvalith
