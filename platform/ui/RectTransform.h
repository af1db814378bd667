#pragma once
// A UI rectangle: anchors in the parent rectangle, a pivot and offsets (in canvas units).
//
// Placement in the parent rectangle P (all in canvas units, y up):
//   lower-left  = P.min + P.size * anchorMin + offsetMin
//   upper-right = P.min + P.size * anchorMax + offsetMax
// The object's Transform localScale (x, y) then scales the rectangle about its pivot, and that
// scale reaches the children. A UI object without a RectTransform fills its parent.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  /// Fraction of the rectangle that stays put when it is scaled; (0.5, 0.5) is the centre.
  Vector2 pivot{0.5f, 0.5f};
  /// Lower-left corner relative to the anchorMin point.
  Vector2 offsetMin{-50.0f, -50.0f};
  /// Upper-right corner relative to the anchorMax point.
  Vector2 offsetMax{50.0f, 50.0f};

  /// offsetMax - offsetMin: the size beyond the anchors' span.
  Vector2 sizeDelta() const { return offsetMax - offsetMin; }
  /// Keeps anchoredPosition and the pivot in place.
  void SetSizeDelta(Vector2 size);
  /// The pivot's position relative to the anchors' reference point (the point between anchorMin
  /// and anchorMax at the pivot's fractions).
  Vector2 anchoredPosition() const;
  /// Moves the rectangle, keeping its size.
  void SetAnchoredPosition(Vector2 position);
  void SetAnchors(const AnchorRange& anchors) {
    anchorMin = anchors.min;
    anchorMax = anchors.max;
  }
  /// anchors (0,0)-(1,1) with zero offsets: fills the parent.
  void Stretch();

  /// This rectangle inside a parent rectangle, before any scale.
  Rect RectIn(const Rect& parent) const;
};

}  // namespace platform
