/*
 * Forwards the static calls to one process-wide PreferenceStore. Opening or closing swaps that
 * store, and the first call that finds none creates one in memory. Values staged in a store that
 * never reached its file are not carried into the next.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/system/Application.h"

namespace platform {

std::unique_ptr<PreferenceStore>& PlayerPrefs::current() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

// The reference holds only until the next Open, OpenInMemory or Close, which destroy the store.
PreferenceStore& PlayerPrefs::store() {
  auto& s = current();
  if (!s) s = PreferenceStore::InMemory();
  return *s;
}

bool PlayerPrefs::Open(const std::string& path, PreferenceStoreSettings settings) {
  current().reset();  // the old connection closes before the new one opens
  current() = std::make_unique<PreferenceStore>(path, settings);
  // Also true for a file that could only be opened for reading. On false the store stays current
  // and holds writes in memory.
  return current()->isPersistent();
}

bool PlayerPrefs::OpenDefault(PreferenceStoreSettings settings) {
  return Open(Application::persistentDataPath() + "/" + FileName, settings);
}

void PlayerPrefs::OpenInMemory() {
  current().reset();
  current() = PreferenceStore::InMemory();
}

void PlayerPrefs::Close() { current().reset(); }

bool PlayerPrefs::SetInt(std::string_view key, int value) { return store().SetInt(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return store().GetInt(key, defaultValue); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return store().SetFloat(key, value); }
// Types must match: a key written by SetInt gives defaultValue here.
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return store().GetFloat(key, defaultValue); }
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) { return store().SetString(key, value); }
bool PlayerPrefs::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
  // If a key appears twice, its last value wins.
  return store().SetInts(values);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return store().HasKey(key); }
bool PlayerPrefs::DeleteKey(std::string_view key) { return store().DeleteKey(key); }
bool PlayerPrefs::DeleteAll() { return store().DeleteAll(); }
// With nothing pending this returns true without touching the disk.
bool PlayerPrefs::Save() { return store().Flush(); }

}  // namespace platform
