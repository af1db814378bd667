#pragma once
// Ints, floats and strings by key in one SQLite file; a write that returns true is on disk.
#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

/// How long the store waits for a file that another connection holds, and how it opens it.
struct PreferenceStoreSettings {
  /// Longest wait for a busy or locked file while opening.
  std::chrono::milliseconds openWait{2000};
  /// Longest wait of one write or read: they run on the frame thread.
  std::chrono::milliseconds writeWait{50};
  /// The first pause between tries; each later pause doubles, up to longestPause.
  std::chrono::microseconds firstPause{500};
  std::chrono::microseconds longestPause{10000};
  /// Opens the file for reading only, as if it could not be written.
  bool readOnly = false;
};

class PreferenceStore {
 public:
  /// Opens (or creates, private to the user) the store at path. Only a file proven corrupt (no
  /// database, or damage in its pages, header or our table, found twice alike) is moved aside
  /// (renamed, never deleted) and replaced by a fresh store. Another program's database is left
  /// as it was. A busy file is waited for, a file that can be read but not written is read, and a
  /// file that cannot be read at all is left alone; each says so in one log line.
  ///
  /// A file moved, deleted or replaced while the store is open is noticed around each write:
  /// when its path is free the store is written there anew from what it holds, else the writes
  /// stay in memory and one line says that progress was not saved.
  explicit PreferenceStore(const std::string& path, PreferenceStoreSettings settings = {});
  /// A store in memory only, for tests.
  static std::unique_ptr<PreferenceStore> InMemory();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Each returns true when the write (and every earlier unsaved one) reached the disk. A write
  /// that did not is kept in memory, where reads see it, and retried with the next write.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  /// Several ints that reach the disk together, in one transaction, or not at all.
  bool SetInts(std::initializer_list<std::pair<std::string_view, int>> values);

  /// The stored value, or the default when the key is absent or holds another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  /// Retries the writes kept in memory; true when nothing is left unsaved.
  bool Flush();
  bool hasUnsavedChanges() const;

  /// The file behind the store (":memory:" for an in-memory one).
  const std::string& path() const;
  /// True when it reads the file it was given.
  bool isPersistent() const;
  /// True when it can also write that file.
  bool isWritable() const;
  /// Where a corrupt file was moved by the constructor, if it was.
  const std::optional<std::string>& movedAsideTo() const;

 private:
  struct Impl;
  PreferenceStore();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
