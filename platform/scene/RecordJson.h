#pragma once
// A registered record written as JSON text, field by field in declared order: the reverse of
// Resources::RecordFromJson, for files the game writes itself (a cache).
#include <string>
#include <typeindex>

namespace platform {

class RecordJson {
 public:
  /// Strings, numbers, flags, enumerations (by value name), lists, arrays and nested records.
  /// Throws std::logic_error for a record that is not registered or a field kind a file cannot
  /// hold (references, assets): a programming error, not bad data.
  template <class T>
  static std::string Write(const T& record) {
    return Write(typeid(T), &record);
  }
  static std::string Write(std::type_index type, const void* record);
};

}  // namespace platform
