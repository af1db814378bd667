#pragma once
// Collects the log lines written while it lives, so tests can assert on exact texts.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  /// Number of captured lines exactly equal to line.
  int Count(std::string_view line) const;
  /// Whether any captured line contains the text.
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int listenerId_;
};

}  // namespace platform
