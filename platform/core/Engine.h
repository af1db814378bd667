#pragma once
// The world of scene objects and the frame loop that drives their behaviours.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"

namespace platform {

struct EngineSettings {
  std::uint64_t seed = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine alive now (one at a time).
  static Engine& Current();
  static bool Exists();

  /// A new root (or child) object, active unless told otherwise.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
  /// Deferred to the end of the frame; the object is inactive for every query at once.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Marks a root object (or the root of the given one) to survive scene loads.
  void DontDestroyOnLoad(GameObject& object);
  bool SurvivesLoads(const GameObject& object) const;
  /// Destroys every root not marked to survive scene loads.
  void DestroySceneObjects();

  /// The first active object by name, in scene order.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// Every object in scene order (depth-first), inactive ones included.
  std::vector<GameObject*> AllObjects() const { return SceneObjects(); }
  /// The same, kept between changes of the hierarchy (valid until the next one).
  const std::vector<GameObject*>& SceneObjects() const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  /// A scan of the whole scene: for tools and set-up, never for a per-frame path.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    ++sceneScans_;
    for (GameObject* o : SceneObjects())
      if ((includeInactive || o->activeInHierarchy()))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    ++sceneScans_;
    std::vector<T*> out;
    for (const Found& f : ComponentsOfType(typeid(T), [](Component& c) -> void* { return ComponentAs<T>(c); }))
      if (!f.component->isDestroyed() && (includeInactive || f.component->gameObject().activeInHierarchy()))
        out.push_back(static_cast<T*>(f.cast));
    return out;
  }
  /// How many times FindObject(s)OfType has scanned the scene, so tests can hold frames to none.
  unsigned long long sceneScans() const { return sceneScans_; }

  /// Calls OnApplicationPause(paused) on every live behaviour in scene order (the input layer
  /// does, at frame step 1, when the application is sent to the background or comes back).
  void SendApplicationPause(bool paused);

  const EngineSettings& settings() const { return settings_; }

  /// Tells every system that a scene has been built (the scene loader calls it).
  void NotifySceneBuilt();

  /// Runs one frame of the given real length in seconds.
  void Frame(float frameTime);
  void RunFrames(int count, float frameTime);
  /// Runs frames of frameTime until that much unscaled time has passed.
  void RunSeconds(float seconds, float frameTime);

  /// A system is found again by the class it was added as: queries compare one key per system
  /// (physics asks on every ray), with no cast.
  template <class S>
  S& AddSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    systemKeys_.push_back(SystemKey<S>());
    systems_.push_back(std::move(system));
    return ref;
  }
  /// A system made elsewhere (a module) whose class is known here by name only: found as S.
  template <class S>
  EngineSystem& AddSystemAs(std::unique_ptr<EngineSystem> system) {
    EngineSystem& ref = *system;
    systemKeys_.push_back(SystemKey<S>());
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class S>
  S* GetSystem() const {
    for (std::size_t i = 0; i < systemKeys_.size(); ++i)
      if (systemKeys_[i] == SystemKey<S>()) return static_cast<S*>(systems_[i].get());
    return nullptr;
  }

  /// While one lives, activation hooks wait; when the last ends, every object created or
  /// switched meanwhile is activated in scene order (how scene loading creates objects).
  class ActivationBatch {
   public:
    explicit ActivationBatch(Engine& engine) : engine_(engine) { ++engine_.batchDepth_; }
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;

   private:
    Engine& engine_;
  };

  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }
  std::size_t objectCount() const { return objects_.size(); }

  // Called by GameObject and Behaviour when their state changes.
  void OnActiveChanged(GameObject& object);
  void OnEnabledChanged(Behaviour& behaviour);
  void OnComponentAdded(Component& component);
  bool ReparentObject(GameObject& child, GameObject* newParent);

 private:
  void Refresh(GameObject& object, bool deep = false);
  void RefreshBehaviour(Behaviour& behaviour);
  void StopRoutinesOf(GameObject& object);
  void RefreshAll();
  void MarkOrderDirty() {
    orderDirty_ = true;
    ++orderGeneration_;
  }
  // Every component of one class in scene order, destroyed and inactive ones too: remembered
  // until the hierarchy or a component list changes, since set-up asks for the same class often.
  struct Found {
    Component* component;
    void* cast;  // the component as the class asked for
  };
  const std::vector<Found>& ComponentsOfType(std::type_index type, void* (*cast)(Component&)) const;
  void RebuildOrderIfDirty() const;
  void RunPendingStarts();
  void FixedStep();
  void FlushDestroyed();
  void FreeObject(GameObject& object);
  static void CollectScene(GameObject& object, std::vector<GameObject*>& out);
  bool WouldMakeCycle(const GameObject& child, const GameObject* newParent) const;
  struct HookList {
    std::vector<Behaviour*> items;
    unsigned char missingFlag;
  };
  template <class Hook>
  void ForEachLive(HookList& list, Hook hook);

  EngineSettings settings_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  // Scene order, rebuilt on demand after the hierarchy changed.
  mutable std::vector<GameObject*> sceneObjects_;
  mutable std::vector<Behaviour*> order_;
  mutable bool orderDirty_ = true;
  mutable bool hookListsDirty_ = true;
  mutable unsigned long long sceneScans_ = 0;
  unsigned long long orderGeneration_ = 0;
  struct TypeScan {
    unsigned long long generation;
    std::vector<Found> found;
  };
  mutable std::unordered_map<std::type_index, TypeScan> typeScans_;
  // Behaviours whose class has the hook, in scene order; only rebuilt between passes.
  HookList fixedUpdates_{{}, Behaviour::kNoFixedUpdate};
  HookList updates_{{}, Behaviour::kNoUpdate};
  HookList lateUpdates_{{}, Behaviour::kNoLateUpdate};
  std::vector<Behaviour*> pendingStarts_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<const void*> systemKeys_;  // per system, the class it was added as

  template <class S>
  static const void* SystemKey() {
    static const char key = 0;
    return &key;
  }
  RoutineScheduler routines_;
  DelayedCalls delayedCalls_;
  double fixedAccumulator_ = 0.0;
  int batchDepth_ = 0;
  bool refreshPending_ = false;
  bool tearingDown_ = false;
};

}  // namespace platform
