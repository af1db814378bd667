#pragma once
// Frame step 1, after the InputSystem: turns pointer presses into button clicks and joystick drags.
//
// A button is clicked when a pointer (the mouse's left button or a finger) goes down on it and
// comes up over the same button while it is still interactable. A pointer that goes down on a
// joystick drags it until it is released or cancelled. Scripted presses name the active object
// that carries the button; one that finds no such object, or a button that is not
// interactable, logs a warning ("Scripted press: ...") and presses nothing.
// An input owner (a full-screen overlay) can take every press for its own UI while it is active.
// Constructing it registers the UI types and the "Sprite" asset loader.
#include <map>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Button;
class Engine;
class Joystick;

class GameObject;

class UISystem : public EngineSystem {
 public:
  UISystem();
  void ReadInput() override;

  /// While root is active in the hierarchy only its UI answers: a pointer press elsewhere does
  /// nothing, presses in progress elsewhere end, and a scripted press of a button outside it logs
  /// "Scripted press: button 'NAME' is behind WHAT" and presses nothing.
  void SetInputOwner(GameObject* root, std::string what);
  void ClearInputOwner() { SetInputOwner(nullptr, {}); }

 private:
  struct Press {
    Ref<Button> button;
    Ref<Joystick> joystick;
  };
  void PointerDown(Engine& engine, int pointerId, Vector2 point);
  void PointerMove(int pointerId, Vector2 point);
  void PointerUp(Engine& engine, int pointerId, Vector2 point, bool cancelled);
  void ScriptedPresses(Engine& engine);
  void MoveHandles(Engine& engine);
  /// The active input owner, or nullptr.
  GameObject* owner() const;
  bool OutsideOwner(const GameObject& object) const;
  void EndPressesOutsideOwner();

  std::map<int, Press> presses_;
  std::vector<Joystick*> joysticks_;
  Ref<GameObject> owner_;
  std::string ownerWhat_;
};

}  // namespace platform
