/*
 * Registers the focus's two fields for reflection and takes a destroyed focus off the live list.
 */
#include "platform/render/CameraFocus.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(CameraFocus) {
  r.Field("radius", &CameraFocus::radius);
  r.Field("height", &CameraFocus::height);
}

CameraFocus::~CameraFocus() { LiveSet<CameraFocus>::Leave(*this); }

}  // namespace platform
