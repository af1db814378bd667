#pragma once
// The live instances of a drawable component class, kept by OnEnable/OnDisable so a frame needs no scene walk.
#include <algorithm>
#include <vector>

namespace platform {

template <class T>
class LiveList {
 public:
  static const std::vector<T*>& All() { return items(); }
  static void Add(T* item) {
    auto& v = items();
    if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
  }
  static void Remove(T* item) {
    auto& v = items();
    // Order is kept: draw order among equals follows the order things came alive.
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
  }

 private:
  static std::vector<T*>& items() {
    static std::vector<T*> v;
    return v;
  }
};

}  // namespace platform
