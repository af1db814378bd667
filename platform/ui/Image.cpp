/*
 * Registers the image settings and works out where an image is drawn. FilledRect starts from the
 * aspect-corrected DrawRect and then cuts it by the clamped fill amount, so a bar shrinks with the
 * sprite and not with the whole rectangle.
 */
#include "platform/ui/Image.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_ENUM(Image::Type) {
  e.Value("Simple", Image::Type::Simple);
  e.Value("Filled", Image::Type::Filled);
}

DOORSTEP_ENUM(Image::FillMethod) {
  e.Value("Horizontal", Image::FillMethod::Horizontal);
  e.Value("Vertical", Image::FillMethod::Vertical);
  e.Value("Radial360", Image::FillMethod::Radial360);
}

DOORSTEP_TYPE(Image) {
  r.Base<Graphic>();
  r.Field("sprite", &Image::sprite);
  r.Field("type", &Image::type);
  r.Field("fillMethod", &Image::fillMethod);
  r.Field("fillOrigin", &Image::fillOrigin);
  r.Field("fillClockwise", &Image::fillClockwise);
  r.Field("preserveAspect", &Image::preserveAspect);
  r.Field("outlineColor", &Image::outlineColor);
  r.Field("outlineWidth", &Image::outlineWidth);
  // This hands out the raw member and bypasses SetFillAmount, which is why fillAmount() has to
  // clamp again.
  r.Field("fillAmount", Image::FillAmountMember());
}

// Written values are clamped here; a value written straight into the field (by a scene file or
// an animation clip) is clamped when read.
float Image::fillAmount() const { return Mathf::Clamp01(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

Rect Image::DrawRect(const Rect& rect) const {
  // The size checks also keep both divisions below away from zero.
  if (!preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0 || rect.width <= 0 ||
      rect.height <= 0)
    return rect;
  const float spriteAspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
  const float rectAspect = rect.width / rect.height;
  Rect out = rect;
  // A 200x100 sprite in a 100x100 rectangle has aspect 2 against 1: the height becomes 50 and y
  // moves up by 25.
  if (spriteAspect > rectAspect) {
    out.height = rect.width / spriteAspect;
    out.y = rect.y + (rect.height - out.height) * 0.5f;
  } else {
    out.width = rect.height * spriteAspect;
    out.x = rect.x + (rect.width - out.width) * 0.5f;
  }
  return out;
}

Rect Image::FilledRect(const Rect& rect) const {
  Rect out = DrawRect(rect);
  if (type != Type::Filled) return out;
  const float amount = fillAmount();
  if (fillMethod == FillMethod::Horizontal) {
    const float w = out.width * amount;
    // Shift before out.width is overwritten, since the old width is needed: width 200 at 0.25
    // moves x by 150 and leaves 50.
    if (fillOrigin == 1) out.x += out.width - w;
    out.width = w;
  } else if (fillMethod == FillMethod::Vertical) {
    const float h = out.height * amount;
    if (fillOrigin == 1) out.y += out.height - h;
    out.height = h;
  }
  return out;
}

}  // namespace platform
