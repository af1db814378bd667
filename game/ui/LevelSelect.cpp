/*
 * Builds a grid of level buttons when the screen starts and opens the chosen level through the
 * Loading template. Start makes one button per level, and each button's click comes back to
 * OpenLevel, which checks the level again before loading. Both the grid and that check take their
 * range from the scene count of the build.
 */
#include "game/ui/LevelSelect.h"

#include <algorithm>
#include <string>

#include "game/flow/LevelUnlock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

DOORSTEP_TYPE(LevelSelect) {
  r.Field("list", &LevelSelect::list)
      .Field("buttonTemplate", &LevelSelect::buttonTemplate)
      .Field("columns", &LevelSelect::columns)
      .Field("cellWidth", &LevelSelect::cellWidth)
      .Field("cellHeight", &LevelSelect::cellHeight)
      .Field("spacing", &LevelSelect::spacing)
      .Field("lockedColor", &LevelSelect::lockedColor)
      .Method("OpenLevel", &LevelSelect::OpenLevel)
      .Method("Home", &LevelSelect::Home);
}

namespace {
// Three scenes of the build are not levels: the two before the first level and the last one. With
// 13 scenes there are 10 levels, at build indices 2 to 11.
int TotalLevel() { return SceneManager::sceneCountInBuildSettings() - 3; }

// The scene index goes to the new loading object as a message, so this code needs no LoadingScreen
// type.
void Load(int buildIndex) {
  GameObject* loading = Templates::Instantiate("Loading");
  if (!loading) {
    Log::Error("LevelSelect: no Loading template; staying here");
    return;
  }
  loading->SendMessage("LoadLevel", buildIndex);
}
}  // namespace

void LevelSelect::Start() {
  const int total = TotalLevel();
  const int highest = LevelUnlock::HighestReached(total);
  for (int level = 1; level <= total; ++level) AddButton(level, level <= highest);
}

void LevelSelect::AddButton(int level, bool unlocked) {
  // Without a list object the buttons are placed under this object instead.
  GameObject* button = Templates::Instantiate(buttonTemplate, list.get() ? list.get() : &gameObject());
  if (!button) return;  // the loader has logged why
  button->SetName("Level" + std::to_string(level) + "Button");
  if (auto* rect = button->GetComponent<RectTransform>()) {
    // A column count of zero or less is treated as 1, which keeps the division below valid.
    const int cols = columns > 0 ? columns : 1;
    const int row = (level - 1) / cols;
    const int col = (level - 1) % cols;
    // The row is centred on the list's top edge, so short rows stay centred.
    const int inRow = std::min(cols, TotalLevel() - row * cols);
    // With the default sizes and 7 levels, level 7 is in row 1, column 1. That row holds 2
    // buttons, so it is 2 * 200 + 24 = 424 wide, and the button's left edge is -212 + 224 = 12 and
    // its top -134.
    const float rowWidth = static_cast<float>(inRow) * cellWidth + static_cast<float>(inRow - 1) * spacing;
    const float left = -rowWidth / 2 + static_cast<float>(col) * (cellWidth + spacing);
    const float top = -static_cast<float>(row) * (cellHeight + spacing);
    // Both anchors sit on the list's top centre, so the offsets alone set the button's position
    // and size.
    rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
    rect->offsetMin = {left, top - cellHeight};
    rect->offsetMax = {left + cellWidth, top};
  }
  if (auto* text = button->GetComponentInChildren<Text>())
    text->SetText(unlocked ? "Level " + std::to_string(level) : "Level " + std::to_string(level) + " (locked)");
  if (!unlocked)
    if (auto* image = button->GetComponent<Image>()) image->color = lockedColor;
  if (auto* b = button->GetComponent<Button>()) {
    b->interactable = unlocked;
    // The listener holds a Ref, not a bare pointer, so a click after this screen is gone does
    // nothing.
    b->AddListener([self = Ref<LevelSelect>(this), level] {
      if (LevelSelect* s = self.get()) s->OpenLevel(level);
    });
  }
}

void LevelSelect::OpenLevel(int level) {
  const int total = TotalLevel();
  if (level < 1 || level > total || level > LevelUnlock::HighestReached(total)) {
    Log::Warning("LevelSelect: level " + std::to_string(level) + " is not open");
    return;
  }
  // Level 1 is at build index 2, hence the shift by one.
  Load(level + 1);
}

void LevelSelect::Home() { Load(1); }
