#pragma once
// A level seen from above as a PNG, for a level designer: the floor and where a walk from the start
// reaches, walls, bells in ringing order and the finish, the watchers' rounds with their cones at
// the route points, and the ground radars and cameras reach. North (+z) is up, +x to the right.
#include <memory>
#include <string>

namespace platform {
class Picture;
}

namespace app {

struct LevelSurvey;

class LevelPicture {
 public:
  /// Pixels per metre: a 0.25 m cell is four pixels.
  static constexpr float kPixelsPerMetre = 16.0f;
  /// Wider levels are drawn smaller, down to kSmallestScale, to stay about this wide.
  static constexpr int kWidestPicture = 2400;
  static constexpr float kSmallestScale = 4.0f;

  /// Loads the scene headless in the game's engine, as check_level does, and writes its picture to
  /// pngPath. False with one line in error (naming the scene or the picture) when it cannot.
  /// Types must be registered and the content root set.
  static bool Write(const std::string& scenePath, const std::string& pngPath, std::string& error);

  /// Draws a survey with the given title into a new picture; null with error when it cannot be made.
  static std::unique_ptr<platform::Picture> Draw(const LevelSurvey& survey, const std::string& title,
                                                 std::string& error);
};

}  // namespace app
