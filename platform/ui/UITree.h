#pragma once
// Walks the live UI under every root Canvas: screen rectangles, draw order and pointer hit-testing.
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class Button;
class Canvas;
class Engine;
class GameObject;
class Joystick;

/// One active object under a root canvas, in draw order.
struct UIElement {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  /// Screen pixels, origin bottom-left.
  Rect rect;
  /// Screen pixels per canvas unit here (canvas scale times the transform scales above), for
  /// font sizes and handle ranges.
  Vector2 scale{1.0f};
  /// Product of the live canvas groups above (multiply each graphic's color.a by it).
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Depth below its canvas (the canvas object is 0).
  int depth = 0;
};

/// What a pointer at a point would press: the topmost hit and the widget that handles it.
struct UIHit {
  GameObject* object = nullptr;  // the topmost raycast target under the point
  Button* button = nullptr;      // its nearest live Button (self first, then ancestors)
  Joystick* joystick = nullptr;  // or its nearest live Joystick, whichever is nearer
  UIElement element;             // of the handler (button or joystick) when there is one
};

class UITree {
 public:
  /// Every active object under each live root canvas, back to front: canvases by sortingOrder
  /// (ties in the order they came alive), each canvas depth-first with later siblings on top.
  static std::vector<UIElement> Collect(const Engine& engine);

  /// The screen rectangle of a UI object (active or not), or nothing when no Canvas is above it.
  static std::optional<Rect> ScreenRect(const GameObject& object);
  /// The root canvas above (or on) the object.
  static Canvas* CanvasOf(const GameObject& object);

  /// The topmost raycast target at a screen point: a live Image or Text with raycastTarget on,
  /// or a live Button or Joystick itself (its own rectangle), under canvas groups that all
  /// block raycasts. A hit whose handler is not interactable still stops the pointer.
  static std::optional<UIHit> Raycast(const Engine& engine, Vector2 screenPoint);
  /// The button a press at the point would click: the hit's button when it is interactable.
  static Button* ButtonAt(const Engine& engine, Vector2 screenPoint);
};

}  // namespace platform
