/*
 * Turns drags, code, script, keys and a controller into one stick value. BeginDrag records the
 * pointer and scale that later Drag calls are measured against, and Value() picks the source at
 * each read.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/core/LiveSet.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

Vector2 WithinUnitCircle(Vector2 v) {
  const float length = glm::length(v);
  return length > 1.0f ? v / length : v;
}

bool Centred(Vector2 v) { return v.x == 0.0f && v.y == 0.0f; }

}  // namespace

DOORSTEP_TYPE(Joystick) {
  r.Field("handle", &Joystick::handle);
  r.Field("background", &Joystick::background);
  r.Field("handleRange", &Joystick::handleRange);
  r.Field("deadZone", &Joystick::deadZone);
  r.Field("keyboard", &Joystick::keyboard);
  r.Field("controller", &Joystick::controller);
  r.Field("stickDeadZone", &Joystick::stickDeadZone);
}

Vector2 Joystick::Value() const {
  // A held drag wins even while it reads zero, so the lower sources stay silent until it ends.
  if (dragging_) return dragValue_;
  if (!Centred(codeValue_)) return codeValue_;
  if (auto scripted = Input::scriptedJoystick(); scripted && !Centred(*scripted)) return *scripted;
  if (keyboard) {
    Vector2 keys{0.0f};
    if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) keys.x += 1.0f;
    if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) keys.x -= 1.0f;
    if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) keys.y += 1.0f;
    if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) keys.y -= 1.0f;
    // Opposite keys cancel to zero, which must not reach normalize and lets the controller have
    // its turn. W with D gives about (0.71, 0.71).
    if (!Centred(keys)) return glm::normalize(keys);
  }
  if (controller) {
    const Vector2 stick = Input::controllerLeftStick();
    if (glm::length(stick) >= stickDeadZone && !Centred(stick)) return WithinUnitCircle(stick);
  }
  return Vector2(0.0f);
}

void Joystick::SetValue(Vector2 value) {
  // Axes are clamped separately, so (1, 1) stays as it is, longer than a drag can report.
  codeValue_ = {Mathf::Clamp(value.x, -1.0f, 1.0f), Mathf::Clamp(value.y, -1.0f, 1.0f)};
}

void Joystick::BeginDrag(int pointerId, Vector2 point, Vector2 centre, float pixelsPerUnit) {
  dragging_ = true;
  dragPointer_ = pointerId;
  dragCentre_ = centre;
  pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
  // Runs last because Drag ignores calls until dragging_ and dragPointer_ are set; the press
  // itself then gives a value.
  Drag(pointerId, point);
}

void Joystick::Drag(int pointerId, Vector2 point) {
  if (!dragging_ || pointerId != dragPointer_) return;
  const float range = handleRange * pixelsPerUnit_;
  if (range <= 0.0f) {
    dragValue_ = Vector2(0.0f);
    return;
  }
  // With handleRange 100 and 2 pixels per unit, a point 100 pixels right of the centre gives 0.5.
  const Vector2 v = WithinUnitCircle((point - dragCentre_) / range);
  dragValue_ = glm::length(v) < deadZone ? Vector2(0.0f) : v;
}

void Joystick::EndDrag(int pointerId) {
  if (!dragging_ || pointerId != dragPointer_) return;
  dragging_ = false;
  dragValue_ = Vector2(0.0f);
}

// Leaves here as well, so membership ends with the object even if OnDisable did not run.
Joystick::~Joystick() { LiveSet<Joystick>::Leave(*this); }

void Joystick::OnEnable() { LiveSet<Joystick>::Join(*this); }

void Joystick::OnDisable() {
  LiveSet<Joystick>::Leave(*this);
  // Ends the drag without waiting for EndDrag; a value from SetValue survives disabling.
  dragging_ = false;
  dragValue_ = Vector2(0.0f);
}

}  // namespace platform
