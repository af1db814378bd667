/*
 * Registers the tint and the pointer flag, and answers whether a graphic can be hit now.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(Graphic) {
  r.Field("color", &Graphic::color);
  r.Field("raycastTarget", &Graphic::raycastTarget);
}

bool Graphic::IsRaycastTarget() const { return raycastTarget && isActiveAndEnabled(); }

}  // namespace platform
