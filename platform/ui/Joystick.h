#pragma once
// The on-screen joystick: a drag area with a handle, reporting horizontal and vertical values in -1..1.
//
// No packaged widget provides one, so this is our own stand-in. Its value comes from the first
// of these sources that is not centred:
//   1. a pointer dragging it (pressed inside its own rectangle, the drag area): the pointer's
//      offset from the centre of `background` (or of its own rectangle) divided by handleRange,
//      held within the unit circle, and 0 while shorter than deadZone;
//   2. a value set in code with SetValue;
//   3. the input script's joystick value;
//   4. the keys W A S D and the arrow keys (when `keyboard` is on): each axis -1, 0 or 1, a
//      diagonal scaled to length 1;
//   5. a game controller's left stick (when `controller` is on), 0 while shorter than
//      stickDeadZone, held within the unit circle.
// The UISystem moves `handle` to value * handleRange from its rest position (anchoredPosition 0).
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class RectTransform;

class Joystick : public Behaviour {
 public:
  /// The knob that follows the drag; optional.
  Ref<RectTransform> handle;
  /// The ring whose centre is the rest position; optional (then the joystick's own rectangle).
  Ref<RectTransform> background;
  /// Drag distance in canvas units that gives a value of 1.
  float handleRange = 100.0f;
  /// Drags shorter than this fraction of handleRange read 0.
  float deadZone = 0.0f;
  bool keyboard = true;
  bool controller = true;
  float stickDeadZone = 0.2f;

  float Horizontal() const { return Value().x; }
  float Vertical() const { return Value().y; }
  Vector2 Direction() const { return Value(); }
  Vector2 Value() const;

  /// A value held until changed (SetValue({0, 0}) releases it); each axis held within -1..1.
  void SetValue(Vector2 value);
  bool dragging() const { return dragging_; }

  // Called by the UISystem.
  /// A pointer went down on the drag area at `point` (screen pixels).
  void BeginDrag(int pointerId, Vector2 point, Vector2 centre, float pixelsPerUnit);
  void Drag(int pointerId, Vector2 point);
  void EndDrag(int pointerId);
  int dragPointer() const { return dragPointer_; }

  ~Joystick() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector2 codeValue_{0.0f};
  Vector2 dragValue_{0.0f};
  Vector2 dragCentre_{0.0f};
  float pixelsPerUnit_ = 1.0f;
  bool dragging_ = false;
  int dragPointer_ = 0;
};

}  // namespace platform
