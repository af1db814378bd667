/*
 * Turns each frame's pointer events and scripted presses into button clicks and joystick drags. A
 * press found by UITree::Raycast on Down is kept in presses_ under its pointer id; Move and Up
 * look it up there, so a pointer without an entry does nothing. An active input owner filters new
 * presses and ends those already held outside it. Joystick handles are placed last, from the
 * values the events left behind.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/Engine.h"
#include "platform/core/LiveSet.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UITree.h"

namespace platform {

UISystem::UISystem() { Sprite::RegisterAssetLoader(); }

void UISystem::ReadInput() {
  if (!Engine::Exists()) return;
  Engine& engine = Engine::Current();
  // Must come before the events: a release in this same frame would otherwise still click a button
  // the owner now covers.
  EndPressesOutsideOwner();
  ScriptedPresses(engine);
  for (const PointerEvent& e : Input::pointerEvents()) {
    switch (e.phase) {
      case PointerPhase::Down: PointerDown(engine, e.pointerId, e.position); break;
      case PointerPhase::Move: PointerMove(e.pointerId, e.position); break;
      case PointerPhase::Up: PointerUp(engine, e.pointerId, e.position, false); break;
      case PointerPhase::Cancel: PointerUp(engine, e.pointerId, e.position, true); break;
    }
  }
  MoveHandles(engine);
}

void UISystem::PointerDown(Engine& engine, int pointerId, Vector2 point) {
  presses_.erase(pointerId);
  const auto hit = UITree::Raycast(engine, point);
  if (!hit || (hit->object && OutsideOwner(*hit->object))) return;
  // A button that is not interactable still ends the search here, so the press does not fall
  // through to anything behind it.
  if (hit->button) {
    if (hit->button->IsInteractable()) presses_[pointerId] = Press{hit->button, nullptr};
    return;
  }
  // The dragging test keeps a second finger from taking over a stick that is already held.
  if (Joystick* j = hit->joystick; j && hit->element.interactable && !j->dragging()) {
    // The drag is measured from the background's centre when it has a screen rectangle, otherwise
    // from the joystick's own.
    Vector2 centre = hit->element.rect.center();
    if (RectTransform* bg = j->background.get())
      if (auto r = UITree::ScreenRect(bg->gameObject())) centre = r->center();
    j->BeginDrag(pointerId, point, centre, hit->element.scale.x);
    presses_[pointerId] = Press{nullptr, j};
  }
}

void UISystem::PointerMove(int pointerId, Vector2 point) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  if (Joystick* j = it->second.joystick.get()) j->Drag(pointerId, point);
}

void UISystem::PointerUp(Engine& engine, int pointerId, Vector2 point, bool cancelled) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  // Copied because the erase invalidates the iterator, and the entry must be gone before Click
  // runs its handlers.
  const Press press = it->second;
  presses_.erase(it);
  if (Joystick* j = press.joystick.get()) {
    j->EndDrag(pointerId);
    return;
  }
  Button* pressed = press.button.get();
  if (!pressed || cancelled) return;
  // The hit test is repeated at the release point: sliding off the button before letting go clicks
  // nothing.
  const auto hit = UITree::Raycast(engine, point);
  if (hit && hit->button == pressed) pressed->Click();
}

void UISystem::ScriptedPresses(Engine& engine) {
  for (const std::string& name : Input::TakeScriptedPresses()) {
    Button* button = nullptr;
    for (GameObject* o : engine.AllObjects()) {
      if (o->name() != name || !o->activeInHierarchy()) continue;
      // Several objects may share the name; those without a Button are passed over and the first
      // with one wins.
      if ((button = o->GetComponent<Button>())) break;
    }
    if (!button) {
      Log::Warning("Scripted press: no active button named '" + name + "'");
      continue;
    }
    if (OutsideOwner(button->gameObject())) {
      Log::Warning("Scripted press: button '" + name + "' is behind " + ownerWhat_);
      continue;
    }
    if (!button->Click()) Log::Warning("Scripted press: button '" + name + "' is not interactable");
  }
}

void UISystem::SetInputOwner(GameObject* root, std::string what) {
  owner_ = root;
  ownerWhat_ = std::move(what);
}

GameObject* UISystem::owner() const {
  GameObject* o = owner_.get();
  // An owner that is inactive counts as none, so hiding the overlay frees the rest of the UI
  // without a call to ClearInputOwner.
  return o && o->activeInHierarchy() ? o : nullptr;
}

bool UISystem::OutsideOwner(const GameObject& object) const {
  const GameObject* root = owner();
  if (!root) return false;
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == root) return false;
  return true;
}

void UISystem::EndPressesOutsideOwner() {
  if (!owner()) return;
  for (auto it = presses_.begin(); it != presses_.end();) {
    const Press& p = it->second;
    // When both references are empty the target is null, and the entry is erased as well.
    const GameObject* target = p.button ? &p.button->gameObject() : p.joystick ? &p.joystick->gameObject() : nullptr;
    if (target && !OutsideOwner(*target)) {
      ++it;
      continue;
    }
    if (Joystick* j = p.joystick.get()) j->EndDrag(it->first);
    it = presses_.erase(it);
  }
}

void UISystem::MoveHandles(Engine& /*engine*/) {
  LiveSet<Joystick>::CopyAll(joysticks_);
  for (Joystick* j : joysticks_) {
    if (!j->isActiveAndEnabled()) continue;
    // A value of (0.5, 0) with a handleRange of 80 puts the handle at (40, 0).
    if (RectTransform* h = j->handle.get()) h->SetAnchoredPosition(j->Value() * j->handleRange);
  }
}

}  // namespace platform
