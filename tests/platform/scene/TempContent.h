#pragma once
// A content folder in /tmp for one test: write files into it, point the asset root at it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Assets.h"
#include "platform/scene/SceneLoader.h"

class TempContent {
 public:
  TempContent() {
    char pattern[] = "/tmp/doorstep-content-XXXXXX";
    root_ = ::mkdtemp(pattern);
    platform::Assets::SetRoot(root_);
    platform::SceneLoader::ClearTemplateCache();
  }
  ~TempContent() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    platform::SceneLoader::ClearTemplateCache();
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  /// Writes text to root/relative (folders created); returns the full path.
  std::string Write(const std::string& relative, const std::string& text) const {
    std::string path = root_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};
