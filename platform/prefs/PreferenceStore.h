#pragma once
// Ints, floats and strings by key in one SQLite file; every write is on disk when the call returns.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PreferenceStore {
 public:
  /// Opens (or creates) the store at path. A file that cannot be opened or is corrupt is moved
  /// aside (renamed, never deleted), logged in one line and replaced by a fresh store; if even
  /// that fails the store lives in memory for this run.
  explicit PreferenceStore(const std::string& path);
  /// A store in memory only, for tests.
  static std::unique_ptr<PreferenceStore> InMemory();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Each returns false (and logs) when the write did not reach the disk.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  /// The stored value, or the default when the key is absent or holds another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  /// The file behind the store (":memory:" for an in-memory one).
  const std::string& path() const;
  /// True when it runs on the file it was given (not moved to memory after a failure).
  bool isPersistent() const;
  /// Where a corrupt file was moved by the constructor, if it was.
  const std::optional<std::string>& movedAsideTo() const;

 private:
  struct Impl;
  PreferenceStore();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
