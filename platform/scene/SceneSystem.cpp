/*
 * Replaces the scene by build index, at once through LoadNow or through the single pending_ slot
 * that EndOfFrame serves. A plain request is read and built in one EndOfFrame call; an async one
 * is read in one call and built in the next. The new plan is ready before the old scene is
 * destroyed, so a file that cannot be loaded leaves the current scene standing.
 */
#include "platform/scene/SceneSystem.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/system/Trace.h"

namespace platform {

SceneSystem::SceneSystem(Engine& engine, BuildList buildList) : engine_(engine), buildList_(std::move(buildList)) {}
SceneSystem::~SceneSystem() = default;

std::string SceneSystem::activeSceneName() const {
  return buildList_.Contains(active_) ? buildList_.at(active_).name : std::string();
}

bool SceneSystem::CheckIndex(int buildIndex, const char* caller) const {
  if (buildList_.Contains(buildIndex)) return true;
  Log::Error(std::string(caller) + ": no scene with build index " + std::to_string(buildIndex) + " (the build has " +
             std::to_string(buildList_.count()) + " scenes)");
  return false;
}

// Expects an index that CheckIndex has accepted. Returns null once the error is logged, so callers
// need not log again.
std::unique_ptr<ScenePlan> SceneSystem::Prepare(int buildIndex) {
  std::string error;
  auto plan = SceneLoader::Prepare(Assets::Resolve(buildList_.at(buildIndex).path), error);
  if (!plan) Log::Error("Scene not loaded: " + error);
  return plan;
}

void SceneSystem::Replace(int buildIndex, const ScenePlan& plan) {
  // Has to come before the build, or the new objects would be destroyed along with the old ones.
  engine_.DestroySceneObjects();
  active_ = buildIndex;
  // Before the build, so the trace names the scene ahead of the texts its objects show.
  Trace::Emit("scene", {{"index", buildIndex}, {"name", buildList_.at(buildIndex).name}});
  plan.Build(engine_);
  engine_.NotifySceneBuilt();
}

bool SceneSystem::LoadNow(int buildIndex) {
  if (!CheckIndex(buildIndex, "LoadScene")) return false;
  auto plan = Prepare(buildIndex);
  if (!plan) return false;
  Replace(buildIndex, *plan);
  return true;
}

// Ends the waiting request, if there is one, as failed, so that whoever holds its handle is not
// left waiting.
void SceneSystem::Supersede() {
  if (pending_ && pending_->operation) pending_->operation->Finish(false);
  pending_.reset();
}

void SceneSystem::LoadScene(int buildIndex) {
  if (!CheckIndex(buildIndex, "LoadScene")) return;
  // Reached only with a valid index: a bad request leaves the one already waiting untouched.
  Supersede();
  pending_ = std::make_unique<Pending>();
  pending_->index = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(int buildIndex) {
  auto operation = std::make_shared<AsyncOperation>(buildIndex);
  if (!CheckIndex(buildIndex, "LoadSceneAsync")) {
    operation->Finish(false);
    return operation;
  }
  Supersede();
  pending_ = std::make_unique<Pending>();
  pending_->index = buildIndex;
  pending_->operation = operation;
  return operation;
}

void SceneSystem::EndOfFrame() {
  if (!pending_) return;
  Pending& p = *pending_;
  if (!p.plan) {
    p.plan = Prepare(p.index);
    if (!p.plan) {
      if (p.operation) p.operation->Finish(false);
      pending_.reset();
      return;
    }
    if (p.operation) {
      // Read and checked: the scene replaces the current one at the end of the next frame.
      p.operation->SetProgress(0.9f);
      return;
    }
  }
  // The slot is emptied before the build, so a load requested while the new scene is being built
  // takes a free slot and cannot destroy the plan in use.
  std::unique_ptr<Pending> done = std::move(pending_);
  Replace(done->index, *done->plan);
  if (done->operation) done->operation->Finish(true);
}

}  // namespace platform
