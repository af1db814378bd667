/*
 * Enters the UI's components, their nested enumerations and records, and the sprite loader into
 * the registries, so that they can be found by name. Each nested type is listed ahead of the class
 * that contains it.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/core/Reflect.h"

namespace platform {

void RegisterUiTypes() {
  DOORSTEP_REGISTER(RectTransform);
  DOORSTEP_REGISTER(Canvas::RenderMode);
  DOORSTEP_REGISTER(Canvas);
  DOORSTEP_REGISTER(CanvasGroup);
  DOORSTEP_REGISTER(Graphic);
  DOORSTEP_REGISTER(Image::Type);
  DOORSTEP_REGISTER(Image::FillMethod);
  DOORSTEP_REGISTER(Image);
  DOORSTEP_REGISTER(Text::Alignment);
  DOORSTEP_REGISTER(Text);
  DOORSTEP_REGISTER(ClickBinding::Argument);
  DOORSTEP_REGISTER(ClickBinding);
  DOORSTEP_REGISTER(Button);
  DOORSTEP_REGISTER(Joystick);
  // UISystem's constructor makes this call too, so the loader must tolerate being registered more
  // than once.
  Sprite::RegisterAssetLoader();
}

}  // namespace platform
