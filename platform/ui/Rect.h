#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom-left, y up), and an anchor pair.
#include "platform/core/Math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Half-open: the left and bottom edges are inside, the right and top edges are not.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

/// The anchorMin / anchorMax pair of a RectTransform, as fractions of the parent rectangle.
struct AnchorRange {
  Vector2 min{0.0f};
  Vector2 max{1.0f};
  bool operator==(const AnchorRange&) const = default;
};

}  // namespace platform
