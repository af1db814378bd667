#pragma once
// Named settings resources (content/resources/NAME.json) and JSON text read into registered records.
//
//   ZEL_Settings_Data settings;
//   if (Resources::LoadRecord("ZEL_Settings", settings)) ...
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {

/// One "--setting RESOURCE.FIELD=VALUE", checked against the record the resource holds.
struct SettingOverride {
  std::string resource;
  std::string field;
  /// {"FIELD": VALUE} as JSON: a string field takes VALUE as its text, any other field reads
  /// VALUE as JSON (1.5, true, [1, 2]).
  std::string json;
};

class Resources {
 public:
  /// Says which registered record the resource NAME holds, so that a setting for it can be
  /// checked before the run (ParseSetting). Safe to call again.
  template <class T>
  static void Declare(std::string_view name) {
    Declare(name, typeid(T), [](std::string_view json, std::string& error) {
      T scratch{};
      return RecordFromJson(json, scratch, error, "--setting", false);
    });
  }
  /// Reads "RESOURCE.FIELD=VALUE" against the declared resources: false with one line in error
  /// ("TEXT: reason") for an unknown resource or field, or a value that does not fit the field.
  static bool ParseSetting(std::string_view text, SettingOverride& out, std::string& error);
  /// The settings LoadRecord applies after reading each file, later ones last (replaces any before).
  static void SetOverrides(std::vector<SettingOverride> overrides);

  /// Fills out from the resource file; every key must be a field of the record (DOORSTEP_RECORD).
  /// Then applies the overrides for this resource (SetOverrides). On failure logs one line (file,
  /// JSON location, reason), leaves out as it was, returns false.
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
  using Checker = std::function<bool(std::string_view json, std::string& error)>;
  static void Declare(std::string_view name, std::type_index type, Checker check);
  static bool LoadInto(std::string_view name, std::type_index type, void* record);
  static bool FromJsonInto(std::string_view text, std::type_index type, void* record, std::string& error,
                           std::string_view sourceName, bool ignoreUnknownKeys);
};

}  // namespace platform
