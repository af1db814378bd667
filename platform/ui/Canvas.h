#pragma once
// The root of a UI tree drawn over the 3D view (screen-space overlay), with optional resolution scaling.
//
// Canvas units become screen pixels through scaleFactor(): with referenceResolution (0, 0) it is
// the field scaleFactor (1 by default: units are pixels). With a reference resolution (w, h) it is
// 2^lerp(log2(screenW / w), log2(screenH / h), matchWidthOrHeight), so a layout made at the
// reference resolution keeps its proportions: 0 matches the width, 1 the height.
// Only a Canvas with no Canvas above it starts a tree; a nested Canvas is an ordinary UI object.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0 };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Canvases are drawn in ascending sortingOrder, ties in the order they came alive; later ones are on top.
  int sortingOrder = 0;
  /// (0, 0): no reference resolution.
  Vector2 referenceResolution{0.0f, 0.0f};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;

  /// Screen pixels per canvas unit at a screen of this size (or the current Screen size).
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  float effectiveScaleFactor() const;
  /// The canvas's own rectangle in canvas units: (0, 0, screen width / scale, height / scale).
  Rect canvasRect() const;

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
