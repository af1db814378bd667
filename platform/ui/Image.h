#pragma once
// A UI image: a tinted sprite (or a plain colour rectangle), optionally filled in part (bars, timers).
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

namespace platform {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

  /// nullptr draws a plain rectangle of `color`.
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the
  /// top. Radial360: 0 bottom, 1 right, 2 top, 3 left: where the filled arc starts.
  int fillOrigin = 0;
  /// Radial360: the arc grows clockwise from its origin.
  bool fillClockwise = true;
  /// Draw the sprite at its own aspect ratio, centred in the rectangle.
  bool preserveAspect = false;
  /// A border drawn just inside the edge (of the disc, for a round image) in canvas units, so
  /// a control's bounds read on any ground; no border while the colour is transparent.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0.0f;

  /// 0..1; how much of a Filled image shows. Read and written values are held within 0..1.
  float fillAmount() const;
  void SetFillAmount(float amount);

  /// Where the sprite is drawn inside rect: rect itself, or with preserveAspect and a sprite
  /// the largest centred rectangle of the sprite's proportions.
  Rect DrawRect(const Rect& rect) const;
  /// For Filled Horizontal / Vertical: the shown part of DrawRect(rect); otherwise DrawRect(rect)
  /// (a radial fill is drawn as a pie of fillAmount * 360 degrees by the renderer).
  Rect FilledRect(const Rect& rect) const;

  /// For the type registry: scene files and animation clips write the amount through this.
  static constexpr float Image::*FillAmountMember() { return &Image::fillAmount_; }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
