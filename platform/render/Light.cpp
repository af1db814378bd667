#include "platform/render/Light.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_ENUM(LightType) {
  e.Value("Spot", LightType::Spot).Value("Directional", LightType::Directional).Value("Point", LightType::Point);
}

DOORSTEP_TYPE(Light) {
  r.Field("type", &Light::type);
  r.Field("color", &Light::color);
  r.Field("intensity", &Light::intensity);
  r.Field("range", &Light::range);
  r.Field("spotAngle", &Light::spotAngle);
  r.Field("drawBeam", &Light::drawBeam);
}

Light::~Light() { LiveSet<Light>::Leave(*this); }

}  // namespace platform
