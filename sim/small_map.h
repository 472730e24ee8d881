// A tiny map that iterates in order of insertion, for a run's weapons and
// trinkets: at most one entry per table row, so it never allocates.
#pragma once

#include <array>

namespace orvalith {

template <class Key, class Value, int Capacity>
class InsertionMap {
 public:
  struct Entry {
    Key key;
    Value value;
  };

  Value* find(Key k) {
    for (int i = 0; i < count_; ++i) {
      if (items_[i].key == k) return &items_[i].value;
    }
    return nullptr;
  }
  const Value* find(Key k) const { return const_cast<InsertionMap*>(this)->find(k); }

  // Appends; the caller has checked that the key is absent.
  Value& append(Key k, const Value& v) {
    items_[count_] = Entry{k, v};
    return items_[count_++].value;
  }

  int size() const { return count_; }
  Entry* begin() { return items_.data(); }
  Entry* end() { return items_.data() + count_; }
  const Entry* begin() const { return items_.data(); }
  const Entry* end() const { return items_.data() + count_; }

 private:
  std::array<Entry, Capacity> items_{};
  int count_ = 0;
};

}  // namespace orvalith
