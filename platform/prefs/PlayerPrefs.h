#pragma once
// The game's preference store as one static facade: ints, floats and strings by key, read with a default.
//
// Before Open (or OpenDefault) the facade uses a store in memory, so unit tests of other modules
// need no file. Every write is durable when the call returns.
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace platform {

class PlayerPrefs {
 public:
  /// Opens the store file at path (see PreferenceStore for what happens to a broken file).
  /// True when the file itself is in use.
  static bool Open(const std::string& path);
  /// Opens "prefs.sqlite" in the persistent data folder.
  static bool OpenDefault();
  /// A fresh store in memory (what the facade starts with).
  static void OpenInMemory();
  /// Closes the file; later calls go to a fresh in-memory store.
  static void Close();
  static PreferenceStore& store();

  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Every write is already on disk; kept for callers that save at checkpoints.
  static void Save();

  static constexpr const char* FileName = "prefs.sqlite";

 private:
  static std::unique_ptr<PreferenceStore>& current();
};

}  // namespace platform
