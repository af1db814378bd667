#pragma once
// The game's preference store as one static facade: ints, floats and strings by key, read with a default.
//
// Before Open (or OpenDefault) the facade uses a store in memory, so unit tests of other modules
// need no file. A write returns true once it is on disk; one that is not stays in memory for the
// run and is retried with the next write.
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace platform {

class PlayerPrefs {
 public:
  /// Opens the store file at path (see PreferenceStore for what happens to a broken file).
  /// True when the file itself is in use.
  static bool Open(const std::string& path, PreferenceStoreSettings settings = {});
  /// Opens "prefs.sqlite" in the persistent data folder.
  static bool OpenDefault(PreferenceStoreSettings settings = {});
  /// A fresh store in memory (what the facade starts with).
  static void OpenInMemory();
  /// Closes the file; later calls go to a fresh in-memory store.
  static void Close();
  static PreferenceStore& store();

  static bool SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static bool SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static bool SetString(std::string_view key, std::string_view value);
  /// Several ints written in one transaction: all of them reach the disk, or none.
  static bool SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static bool DeleteKey(std::string_view key);
  static bool DeleteAll();
  /// Retries the writes that did not reach the disk; true when everything is saved.
  static bool Save();

  static constexpr const char* FileName = "prefs.sqlite";

 private:
  static std::unique_ptr<PreferenceStore>& current();
};

}  // namespace platform
