#pragma once
// What the store tests share: the files beside a store and their bytes, and the log lines with their levels.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

/// The bytes of a file, empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

/// True when a file beside the store has the name of one moved aside.
inline bool AnythingMovedAside(const std::string& folder) {
  for (const std::string& name : FilesIn(folder))
    if (name.find(".corrupt") != std::string::npos) return true;
  return false;
}

/// The log lines written while it lives, with their levels.
class LevelCapture {
 public:
  LevelCapture() {
    id_ = platform::Log::AddListener([this](platform::LogLevel level, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(level, std::string(line));
    });
  }
  ~LevelCapture() { platform::Log::RemoveListener(id_); }
  LevelCapture(const LevelCapture&) = delete;
  LevelCapture& operator=(const LevelCapture&) = delete;

  std::vector<std::pair<platform::LogLevel, std::string>> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  /// The lines, one a line of text, for a failure message.
  std::string Text() const {
    std::string text;
    for (const auto& [level, line] : Lines()) text += line + "\n";
    return text;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<platform::LogLevel, std::string>> lines_;
  int id_ = 0;
};
