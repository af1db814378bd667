/*
 * Reads a template by name, builds it into the current engine and hands back its first root.
 */
#include "platform/scene/Templates.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

GameObject* Templates::Instantiate(std::string_view name, GameObject* parent) {
  std::string error;
  auto plan = SceneLoader::PrepareTemplate(name, error);
  if (!plan) {
    Log::Error("Template not instantiated: " + error);
    return nullptr;
  }
  auto roots = plan->Build(Engine::Current(), parent);
  // Build returns no roots after a failed field write, which ends as nullptr too.
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace platform
