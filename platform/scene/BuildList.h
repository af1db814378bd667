#pragma once
// The build's scene list (content/build.json): scene files by build index.
//
//   {"scenes": ["scenes/StartUp.json", {"name": "MainMenu", "path": "scenes/MainMenu.json"}]}
//
// A scene's name is its file name without ".json" unless given.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BuildScene {
  std::string name;
  std::string path;  // relative to the content root
};

class BuildList {
 public:
  /// Reads the list and checks that every scene file exists; nothing with the error line.
  static std::optional<BuildList> Load(const std::string& path, std::string& error);
  /// content/build.json under the content root (Assets::Root()).
  static std::string DefaultPath();

  BuildList() = default;
  explicit BuildList(std::vector<BuildScene> scenes) : scenes_(std::move(scenes)) {}

  int count() const { return static_cast<int>(scenes_.size()); }
  bool Contains(int index) const { return index >= 0 && index < count(); }
  const BuildScene& at(int index) const { return scenes_.at(static_cast<std::size_t>(index)); }
  /// Build index of the scene of that name, or -1.
  int IndexOf(std::string_view name) const;

 private:
  std::vector<BuildScene> scenes_;
};

}  // namespace platform
