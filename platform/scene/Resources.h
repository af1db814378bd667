#pragma once
// Named settings resources (content/resources/NAME.json) and JSON text read into registered records.
//
//   ZEL_Settings_Data settings;
//   if (Resources::LoadRecord("ZEL_Settings", settings)) ...
#include <string>
#include <string_view>
#include <typeindex>

namespace platform {

class Resources {
 public:
  /// Fills out from the resource file; every key must be a field of the record (DOORSTEP_RECORD).
  /// On failure logs one line (file, JSON location, reason), leaves out as it was, returns false.
  template <class T>
  static bool LoadRecord(std::string_view name, T& out) {
    T value = out;
    if (!LoadInto(name, typeid(T), &value)) return false;
    out = std::move(value);
    return true;
  }

  /// Fills out from JSON text (a download, a cache file). Keys the record does not have are
  /// skipped when ignoreUnknownKeys; fields absent from the text keep their values. On failure
  /// error gets "NAME at /pointer: reason", out is left as it was, and false is returned.
  template <class T>
  static bool RecordFromJson(std::string_view text, T& out, std::string& error, std::string_view sourceName = "JSON",
                             bool ignoreUnknownKeys = true) {
    T value = out;
    if (!FromJsonInto(text, typeid(T), &value, error, sourceName, ignoreUnknownKeys)) return false;
    out = std::move(value);
    return true;
  }

  static std::string ResourcePath(std::string_view name);

 private:
  static bool LoadInto(std::string_view name, std::type_index type, void* record);
  static bool FromJsonInto(std::string_view text, std::type_index type, void* record, std::string& error,
                           std::string_view sourceName, bool ignoreUnknownKeys);
};

}  // namespace platform
