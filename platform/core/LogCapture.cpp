/*
 * Registers a log listener for the object's lifetime and stores a copy of each line; the mutex is
 * needed because lines arrive on whichever thread logged them.
 */
#include "platform/core/LogCapture.h"

#include <algorithm>

namespace platform {

LogCapture::LogCapture() {
  listenerId_ = Log::AddListener([this](LogLevel, std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  });
}

// The listener holds a pointer to this object, so it must be unregistered before the members go.
LogCapture::~LogCapture() { Log::RemoveListener(listenerId_); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(std::string_view line) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace platform
