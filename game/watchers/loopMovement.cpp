/*
 * Advances a phase each frame and sets the light's range from the absolute sine of it: startValue
 * at phase 0, endvalue at pi / 2, startValue again at pi.
 */
#include "game/watchers/loopMovement.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"

DOORSTEP_TYPE(loopMovement) {
  r.Field("startValue", &loopMovement::startValue)
      .Field("endvalue", &loopMovement::endvalue)
      .Field("light_", &loopMovement::light_)
      .Field("speed", &loopMovement::speed);
}

void loopMovement::Update() {
  time_ += platform::Time::deltaTime() * speed;
  if (light_) light_->range = platform::Mathf::Lerp(startValue, endvalue, std::fabs(std::sin(time_)));
}
