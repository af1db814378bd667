#include "platform/prefs/PlayerPrefs.h"

#include "platform/system/Application.h"

namespace platform {

std::unique_ptr<PreferenceStore>& PlayerPrefs::current() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

PreferenceStore& PlayerPrefs::store() {
  auto& s = current();
  if (!s) s = PreferenceStore::InMemory();
  return *s;
}

bool PlayerPrefs::Open(const std::string& path) {
  current().reset();  // the old connection closes before the new one opens
  current() = std::make_unique<PreferenceStore>(path);
  return current()->isPersistent();
}

bool PlayerPrefs::OpenDefault() { return Open(Application::persistentDataPath() + "/" + FileName); }

void PlayerPrefs::OpenInMemory() {
  current().reset();
  current() = PreferenceStore::InMemory();
}

void PlayerPrefs::Close() { current().reset(); }

void PlayerPrefs::SetInt(std::string_view key, int value) { store().SetInt(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return store().GetInt(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { store().DeleteAll(); }
void PlayerPrefs::Save() {}

}  // namespace platform
