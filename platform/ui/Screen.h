#pragma once
// The screen's size and the device's safe area in pixels; set by the window layer, or by hand in headless runs.
#include "platform/ui/Rect.h"

namespace platform {

class Screen {
 public:
  static constexpr int DefaultWidth = 1280;
  static constexpr int DefaultHeight = 720;

  static int width();
  static int height();
  /// The part of the screen clear of notches and rounded corners, in pixels, origin bottom-left.
  /// The whole screen unless SetSafeArea said otherwise.
  static Rect safeArea();

  /// Sizes below 1 count as 1. Also resets the safe area to the whole screen (call
  /// SetSafeArea after it when the device reports one).
  static void SetSize(int width, int height);
  static void SetSafeArea(const Rect& area);
  /// 1280 x 720, safe area the whole screen.
  static void Reset();

  /// Anchors that make a stretched rectangle cover `area` of the screen:
  /// min = (x / width, y / height), max = ((x + w) / width, (y + h) / height). A safe area that
  /// is the whole screen gives (0, 0) and (1, 1).
  static AnchorRange AnchorsFor(const Rect& area);
};

}  // namespace platform
