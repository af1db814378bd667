#pragma once
// The load-time checks of what a scene gives its components: number ranges, classes allowed once
// per object, and the checks classes register; each refusal names the object and the field.
#include <memory>
#include <vector>

#include "platform/scene/ScenePlanData.h"

namespace platform {

class Component;

/// Each object's components as loose probes holding the scene's values (see SceneLoader).
using ComponentProbes = std::vector<std::vector<std::unique_ptr<Component>>>;

/// Throws SceneError for the first component whose values the game cannot honour.
void CheckComponentValues(const ScenePlan::Data& data, const ComponentProbes& probes);

}  // namespace platform
