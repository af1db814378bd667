#pragma once
// A content folder in /tmp for one test: write files into it, point the asset root at it.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "tests/support/TempFolder.h"

class TempContent {
 public:
  TempContent() {
    platform::Assets::SetRoot(folder_.path());
    platform::SceneLoader::ClearTemplateCache();
  }
  ~TempContent() { platform::SceneLoader::ClearTemplateCache(); }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  /// Writes text to root/relative (folders created); returns the full path.
  std::string Write(const std::string& relative, const std::string& text) const {
    std::string path = folder_ / relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
  }
  const std::string& root() const { return folder_.path(); }

 private:
  TempFolder folder_{"doorstep-content"};
};
