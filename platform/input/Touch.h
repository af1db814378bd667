#pragma once
// One finger on the touch screen, as the input layer reports it for the current frame.
#include "platform/core/Math.h"

namespace platform {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  /// Screen pixels, origin bottom-left, y up.
  Vector2 position{0.0f};
  /// Movement since the previous frame, in pixels.
  Vector2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace platform
