#pragma once
// Loads one level scene headless and lists what would keep a player from beating it.
#include <string>
#include <vector>

namespace app {

class LevelCheck {
 public:
  /// One line per problem, each starting with the scene's path; empty when the level is sound.
  /// Types must be registered and the content root set.
  static std::vector<std::string> Run(const std::string& scenePath);
};

}  // namespace app
