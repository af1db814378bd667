#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "platform/core/HookGuard.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

Engine* gCurrent = nullptr;

}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings) {
  assert(!gCurrent && "Engine: only one engine may exist at a time");
  gCurrent = this;
  Time::state_ = detail::TimeState{};
  Time::state_.fixedDeltaTime = settings.fixedDeltaTime;
  Time::state_.maximumDeltaTime = settings.maximumDeltaTime;
  Random::InitState(settings.seed);
}

Engine::~Engine() {
  tearingDown_ = true;
  // Objects go first, with their hooks, while every system still exists.
  for (GameObject* root : std::vector<GameObject*>(roots_)) Destroy(*root);
  FlushDestroyed();
  routines_.StopAll();
  delayedCalls_.Clear();
  while (!systems_.empty()) systems_.pop_back();
  objects_.clear();
  gCurrent = nullptr;
}

Engine& Engine::Current() {
  assert(gCurrent && "Engine::Current: no engine exists; create a platform::Engine first");
  return *gCurrent;
}

bool Engine::Exists() { return gCurrent != nullptr; }

GameObject& Engine::CreateObject(std::string name, GameObject* parent, bool active) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  ref.activeSelf_ = active;
  ref.indexInEngine_ = objects_.size();
  objects_.push_back(std::move(object));
  if (parent && !parent->destroyed_) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
  } else {
    roots_.push_back(&ref);
  }
  orderDirty_ = true;
  OnActiveChanged(ref);
  return ref;
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  std::vector<GameObject*> subtree;
  CollectScene(object, subtree);
  for (GameObject* o : subtree) o->destroyed_ = true;
  destroyQueue_.push_back(&object);
  OnActiveChanged(object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  componentDestroyQueue_.push_back(&component);
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    RefreshBehaviour(*b);
    b->StopAllCoroutines();
  }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  if (root != &object) Log::Warning("DontDestroyOnLoad only works for root objects; marking the root " + root->name());
  root->survivesLoads_ = true;
}

bool Engine::SurvivesLoads(const GameObject& object) const {
  const GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  return root->survivesLoads_;
}

void Engine::DestroySceneObjects() {
  for (GameObject* root : std::vector<GameObject*>(roots_))
    if (!root->survivesLoads_) Destroy(*root);
}

void Engine::CollectScene(GameObject& object, std::vector<GameObject*>& out) const {
  out.push_back(&object);
  for (GameObject* c : object.children_) CollectScene(*c, out);
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (GameObject* r : roots_) CollectScene(*r, out);
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  for (GameObject* o : AllObjects())
    if (o->activeInHierarchy_ && o->name_ == name) return o;
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (GameObject* o : AllObjects())
    if (o->activeInHierarchy_ && o->tag_ == tag) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects())
    if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
  return out;
}

// ---- activation -------------------------------------------------------------------------------

void Engine::OnActiveChanged(GameObject& object) {
  if (batchDepth_ > 0) {
    refreshPending_ = true;
    return;
  }
  Refresh(object);
}

void Engine::OnEnabledChanged(Behaviour& behaviour) {
  if (batchDepth_ > 0) {
    refreshPending_ = true;
    return;
  }
  RefreshBehaviour(behaviour);
}

void Engine::OnHierarchyChanged() { orderDirty_ = true; }

void Engine::OnComponentAdded(Component& component) {
  orderDirty_ = true;
  component.OnAttached();
  if (auto* b = dynamic_cast<Behaviour*>(&component)) OnEnabledChanged(*b);
}

bool Engine::ReparentObject(GameObject& child, GameObject* newParent) {
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == &child) {
      Log::Error("Cannot make " + child.name() + " a child of its own descendant " + newParent->name());
      return false;
    }
  auto& from = child.parent_ ? child.parent_->children_ : roots_;
  from.erase(std::find(from.begin(), from.end(), &child));
  child.parent_ = newParent;
  (newParent ? newParent->children_ : roots_).push_back(&child);
  orderDirty_ = true;
  OnActiveChanged(child);
  return true;
}

void Engine::Refresh(GameObject& object, bool deep) {
  const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  const bool nowActive = parentActive && object.activeSelf_ && !object.destroyed_;
  const bool wasActive = object.activeInHierarchy_;
  object.activeInHierarchy_ = nowActive;
  if (wasActive && !nowActive) StopRoutinesOf(object);
  // Hooks may add components or children, or switch this object again: walk by index and
  // let every step re-read the current state.
  for (std::size_t i = 0; i < object.components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(object.components_[i].get())) RefreshBehaviour(*b);
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    const bool childShould = object.activeInHierarchy_ && child.activeSelf_ && !child.destroyed_;
    if (deep || childShould != child.activeInHierarchy_) Refresh(child, deep);
  }
}

void Engine::RefreshBehaviour(Behaviour& b) {
  GameObject& o = b.gameObject();
  if (o.activeInHierarchy_ && !b.awoken_ && !b.destroyed_) {
    b.awoken_ = true;
    GuardHook("Awake", b, [&] { b.Awake(); });
  }
  const bool shouldLive = o.activeInHierarchy_ && b.enabled_ && !b.destroyed_;
  if (shouldLive && !b.live_) {
    b.live_ = true;
    if (!b.started_ && !b.startQueued_) {
      b.startQueued_ = true;
      pendingStarts_.push_back(&b);
    }
    GuardHook("OnEnable", b, [&] { b.OnEnable(); });
  } else if (!shouldLive && b.live_) {
    b.live_ = false;
    GuardHook("OnDisable", b, [&] { b.OnDisable(); });
  }
}

void Engine::StopRoutinesOf(GameObject& object) {
  for (auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllCoroutines();
}

void Engine::RefreshAll() {
  for (std::size_t i = 0; i < roots_.size(); ++i) Refresh(*roots_[i], true);
}

Engine::ActivationBatch::~ActivationBatch() {
  if (--engine_.batchDepth_ == 0 && engine_.refreshPending_) {
    engine_.refreshPending_ = false;
    engine_.RefreshAll();
  }
}

// ---- the frame -------------------------------------------------------------------------------

void Engine::RebuildOrderIfDirty() {
  if (!orderDirty_) return;
  orderDirty_ = false;
  order_.clear();
  for (GameObject* o : AllObjects())
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) order_.push_back(b);
}

template <class Hook>
void Engine::ForEachLive(Hook hook) {
  RebuildOrderIfDirty();
  // order_ is only rebuilt between passes, and nothing is freed before the frame's end.
  for (std::size_t i = 0, n = order_.size(); i < n; ++i) {
    Behaviour* b = order_[i];
    if (b->live_) hook(*b);
  }
}

void Engine::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  std::vector<Behaviour*> batch;
  batch.swap(pendingStarts_);
  for (Behaviour* b : batch) {
    b->startQueued_ = false;
    if (b->destroyed_ || b->started_) continue;
    if (!b->live_) continue;  // queued again when it next becomes live
    b->started_ = true;
    GuardHook("Start", *b, [&] { b->Start(); });
  }
}

void Engine::FixedStep() {
  const float fixed = Time::state_.fixedDeltaTime;
  const float frameDelta = Time::state_.deltaTime;
  Time::state_.deltaTime = fixed;
  Time::state_.inFixedStep = true;
  ForEachLive([](Behaviour& b) { GuardHook("FixedUpdate", b, [&] { b.FixedUpdate(); }); });
  for (auto& s : systems_) s->BeforePhysicsStep(fixed);
  for (auto& s : systems_) s->PhysicsStep(fixed);
  routines_.ResumeAfterFixedStep();
  Time::state_.inFixedStep = false;
  Time::state_.deltaTime = frameDelta;
}

void Engine::Frame(float frameTime) {
  detail::TimeState& t = Time::state_;
  ++t.frameCount;

  for (auto& s : systems_) s->ReadInput();

  const float unscaled = std::clamp(frameTime, 0.0f, t.maximumDeltaTime);
  t.unscaledDeltaTime = unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += unscaled;

  RunPendingStarts();

  fixedAccumulator_ += t.deltaTime;
  // The slack keeps 0.02 s steps from slipping a frame through rounding of the sums.
  while (fixedAccumulator_ + 1e-9 >= t.fixedDeltaTime && t.fixedDeltaTime > 0.0f) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    FixedStep();
  }

  RunPendingStarts();
  ForEachLive([](Behaviour& b) { GuardHook("Update", b, [&] { b.Update(); }); });

  routines_.ResumeFrame();
  delayedCalls_.RunDue();

  for (auto& s : systems_) s->AdvanceFrame(t.deltaTime);

  ForEachLive([](Behaviour& b) { GuardHook("LateUpdate", b, [&] { b.LateUpdate(); }); });

  for (auto& s : systems_) s->Draw();

  routines_.ResumeEndOfFrame();

  FlushDestroyed();
  for (auto& s : systems_) s->EndOfFrame();
}

void Engine::RunFrames(int count, float frameTime) {
  for (int i = 0; i < count; ++i) Frame(frameTime);
}

void Engine::RunSeconds(float seconds, float frameTime) {
  const double end = Time::state_.unscaledTime + seconds - 1e-9;
  while (Time::state_.unscaledTime < end) Frame(frameTime);
}

// ---- destruction -----------------------------------------------------------------------------

void Engine::FlushDestroyed() {
  // OnDestroy may destroy more; keep going until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> components;
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      GameObject& owner = c->gameObject();
      if (owner.destroyed_) continue;  // goes with its object below
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->awoken_ && !b->destroyNotified_) {
          b->destroyNotified_ = true;
          GuardHook("OnDestroy", *b, [&] { b->OnDestroy(); });
        }
        b->StopAllCoroutines();
        delayedCalls_.CancelAll(*b);
        std::erase(pendingStarts_, b);
      }
      auto& list = owner.components_;
      list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
      orderDirty_ = true;
    }

    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    for (GameObject* root : queue) {
      std::vector<GameObject*> subtree;
      CollectScene(*root, subtree);
      for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
          if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
            if (b->awoken_ && !b->destroyNotified_) {
              b->destroyNotified_ = true;
              b->destroyed_ = true;
              GuardHook("OnDestroy", *b, [&] { b->OnDestroy(); });
            }
            b->destroyed_ = true;
            b->StopAllCoroutines();
            delayedCalls_.CancelAll(*b);
          }
    }
    for (GameObject* root : queue) {
      auto& siblings = root->parent_ ? root->parent_->children_ : roots_;
      auto it = std::find(siblings.begin(), siblings.end(), root);
      if (it != siblings.end()) siblings.erase(it);
      root->parent_ = nullptr;
      FreeObject(*root);
    }
    orderDirty_ = true;
  }
}

void Engine::FreeObject(GameObject& object) {
  for (GameObject* c : std::vector<GameObject*>(object.children_)) FreeObject(*c);
  for (auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) std::erase(pendingStarts_, b);
  const std::size_t index = object.indexInEngine_;
  assert(index < objects_.size() && objects_[index].get() == &object);
  // Components go before the object so their destructors can still reach it.
  object.components_.clear();
  if (index + 1 != objects_.size()) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->indexInEngine_ = index;
  }
  objects_.pop_back();
}

}  // namespace platform
