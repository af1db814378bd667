#pragma once
// The load-time checks of what a scene gives its components: number ranges, classes allowed once
// per object, and the checks classes register; each refusal names the object and the field.
#include "platform/scene/ComponentProbes.h"
#include "platform/scene/ScenePlanData.h"

namespace platform {

/// Throws SceneError for the first component whose values the game cannot honour.
void CheckComponentValues(const ScenePlan::Data& data, const ComponentProbes& probes);

}  // namespace platform
