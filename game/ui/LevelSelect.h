#pragma once
// The level select that the main menu's Play opens: one button per level of the build, locked above the highest
// reached.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

class LevelSelect : public platform::Behaviour {
 public:
  /// Where the level buttons go (a UI rectangle); the buttons fill it row by row from the top.
  platform::Ref<platform::GameObject> list;
  /// The resource template of one level button: a Button with a Text below it.
  std::string buttonTemplate = "LevelButton";
  int columns = 5;
  /// One button's size and the gap between buttons, in canvas units.
  float cellWidth = 200.0f;
  float cellHeight = 110.0f;
  float spacing = 24.0f;
  /// The tint of a locked level's button.
  platform::Color lockedColor{0.30f, 0.33f, 0.42f, 1.0f};

  void Start() override;
  /// Opens level `level` through the loading screen (levels outside the build are refused).
  void OpenLevel(int level);
  /// Back to the main menu.
  void Home();

 private:
  void AddButton(int level, bool unlocked);
};
