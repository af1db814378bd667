#pragma once
// A press, move or release of the mouse's left button or of a finger, in the order it arrived.
#include "platform/core/Math.h"

namespace platform {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  /// The mouse is MousePointerId; a finger is its fingerId (0 or more).
  static constexpr int MousePointerId = -1;
  int pointerId = MousePointerId;
  PointerPhase phase = PointerPhase::Down;
  /// Screen pixels, origin bottom-left, y up.
  Vector2 position{0.0f};
};

}  // namespace platform
