#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "doorstep-test") {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // A test that cannot have its folder fails there, not later on a path made of nothing.
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a folder like " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
  }
  ~TempFolder() {
    if (kept_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  /// A path inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  /// Leaves the folder in place, for a look at what a failed run left there.
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};
