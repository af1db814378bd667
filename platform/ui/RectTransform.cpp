/*
 * Stores placement as anchors and offsets, and derives position and size from them. The setters
 * rewrite both offsets together so that the other quantity holds.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(RectTransform) {
  r.Field("anchorMin", &RectTransform::anchorMin);
  r.Field("anchorMax", &RectTransform::anchorMax);
  r.Field("pivot", &RectTransform::pivot);
  r.Field("offsetMin", &RectTransform::offsetMin);
  r.Field("offsetMax", &RectTransform::offsetMax);
}

Vector2 RectTransform::anchoredPosition() const { return offsetMin + sizeDelta() * pivot; }

void RectTransform::SetAnchoredPosition(Vector2 position) {
  // Read the size before offsetMin changes, because sizeDelta() is computed from the offsets.
  const Vector2 size = sizeDelta();
  offsetMin = position - size * pivot;
  offsetMax = offsetMin + size;
}

void RectTransform::SetSizeDelta(Vector2 size) {
  const Vector2 position = anchoredPosition();
  offsetMin = position - size * pivot;
  // Growth is split by the pivot: width 200 at pivot 0.5 reaches 100 each way, at pivot 0 all of
  // it goes right.
  offsetMax = position + size * (Vector2(1.0f) - pivot);
}

void RectTransform::Stretch() {
  anchorMin = Vector2(0.0f);
  anchorMax = Vector2(1.0f);
  offsetMin = Vector2(0.0f);
  offsetMax = Vector2(0.0f);
}

Rect RectTransform::RectIn(const Rect& parent) const {
  const Vector2 origin = parent.position();
  const Vector2 size = parent.size();
  const Vector2 lo = origin + size * anchorMin + offsetMin;
  const Vector2 hi = origin + size * anchorMax + offsetMax;
  // In a parent 1000 wide at x 0, the default anchors and offsets give x 450 and width 100.
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace platform
