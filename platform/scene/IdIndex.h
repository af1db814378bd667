#pragma once
// Scene-wide object ids to the plan's objects: one flat table, so a load allocates it once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// The ids are views: the strings they view must stay put while the index is used.
class IdIndex {
 public:
  void Reserve(std::size_t ids) {
    std::size_t capacity = 16;
    while (capacity < ids * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  /// Adds id -> object and returns {object, true}; an id there already keeps its object, which is
  /// returned with false.
  std::pair<int, bool> Insert(std::string_view id, int object) {
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const std::size_t hash = std::hash<std::string_view>{}(id);
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.object < 0) {
        slot = Slot{id, hash, object};
        ++size_;
        return {object, true};
      }
      if (slot.hash == hash && slot.id == id) return {slot.object, false};
    }
  }

  /// The object of that id, or -1.
  int Find(std::string_view id) const {
    if (slots_.empty()) return -1;
    const std::size_t hash = std::hash<std::string_view>{}(id);
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.object < 0) return -1;
      if (slot.hash == hash && slot.id == id) return slot.object;
    }
  }

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::string_view id;
    std::size_t hash = 0;
    int object = -1;  // -1 for an empty slot
  };

  void Rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.object < 0) continue;
      std::size_t i = slot.hash & (capacity - 1);
      while (slots_[i].object >= 0) i = (i + 1) & (capacity - 1);
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t size_ = 0;
};

}  // namespace platform
