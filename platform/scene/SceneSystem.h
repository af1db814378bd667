#pragma once
// Scene loading by build index, plugged into the frame: a requested load replaces the scene at a frame's end.
#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/BuildList.h"

namespace platform {

class Engine;
class ScenePlan;

class SceneSystem : public EngineSystem {
 public:
  SceneSystem(Engine& engine, BuildList buildList);
  ~SceneSystem() override;

  /// Loads at once (outside the frame, e.g. the start scene); logs the error line and returns false.
  bool LoadNow(int buildIndex);
  /// Replaces the scene at the end of this frame. A later request in the same frame wins.
  void LoadScene(int buildIndex);
  /// Reads and checks the scene at the end of this frame (progress 0.9), replaces the scene at the
  /// end of the next one (done). Always returns a handle; a bad index gives one that is done and failed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  int activeSceneBuildIndex() const { return active_; }
  std::string activeSceneName() const;
  const BuildList& buildList() const { return buildList_; }

  void EndOfFrame() override;

 private:
  struct Pending {
    int index = -1;
    std::shared_ptr<AsyncOperation> operation;  // null for a plain LoadScene
    std::unique_ptr<ScenePlan> plan;
  };
  bool CheckIndex(int buildIndex, const char* caller) const;
  std::unique_ptr<ScenePlan> Prepare(int buildIndex);
  void Replace(int buildIndex, const ScenePlan& plan);
  void Supersede();

  Engine& engine_;
  BuildList buildList_;
  int active_ = -1;
  std::unique_ptr<Pending> pending_;
};

}  // namespace platform
