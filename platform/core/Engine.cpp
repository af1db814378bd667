#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <exception>
#include <iterator>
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
  // Objects, time and the random source are process-wide: a second engine would corrupt them.
  if (gCurrent) throw std::logic_error("Engine: only one engine may exist at a time");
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
  while (!systems_.empty()) {
    systemKeys_.pop_back();  // a system going is no longer found, even from its own destructor
    systems_.pop_back();
  }
  objects_.clear();
  gCurrent = nullptr;
}

Engine& Engine::Current() {
  if (!gCurrent) throw std::logic_error("Engine::Current: no engine exists; create a platform::Engine first");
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
  MarkOrderDirty();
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
  ++component.gameObject().componentsVersion_;
  componentDestroyQueue_.push_back(&component);
  if (auto* b = component.AsBehaviour()) {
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

// Depth-first without recursion: a chain of objects may be far deeper than the stack.
void Engine::CollectScene(GameObject& object, std::vector<GameObject*>& out) {
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

const std::vector<GameObject*>& Engine::SceneObjects() const {
  RebuildOrderIfDirty();
  return sceneObjects_;
}

const std::vector<Engine::Found>& Engine::ComponentsOfType(std::type_index type, void* (*cast)(Component&)) const {
  const auto& objects = SceneObjects();
  TypeScan& scan = typeScans_[type];
  if (scan.generation == orderGeneration_ + 1) return scan.found;
  scan.generation = orderGeneration_ + 1;  // 0 is never a valid scan
  scan.found.clear();
  for (GameObject* o : objects)
    for (auto& c : o->components_)
      if (void* t = cast(*c)) scan.found.push_back({c.get(), t});
  return scan.found;
}

GameObject* Engine::Find(std::string_view name) const {
  for (GameObject* o : SceneObjects())
    if (o->activeInHierarchy_ && o->name_ == name) return o;
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (GameObject* o : SceneObjects())
    if (o->activeInHierarchy_ && o->tag_ == tag) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : SceneObjects())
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

void Engine::OnComponentAdded(Component& component) {
  MarkOrderDirty();
  if (auto* b = component.AsBehaviour()) OnEnabledChanged(*b);
}

// A cycle needs newParent inside child's subtree. Walk up from newParent and down through the
// subtree by turns and stop at whichever ends first: a leaf joining a deep chain, or a deep
// chain joining a new root, costs a step or two instead of the chain's length.
bool Engine::WouldMakeCycle(const GameObject& child, const GameObject* newParent) const {
  if (!newParent) return false;
  if (newParent == &child) return true;
  if (child.children_.empty()) return false;
  const GameObject* up = newParent;
  std::vector<const GameObject*> down(child.children_.begin(), child.children_.end());
  for (;;) {
    up = up->parent_;
    if (!up) return false;
    if (up == &child) return true;
    if (down.empty()) return false;
    const GameObject* d = down.back();
    down.pop_back();
    if (d == newParent) return true;
    down.insert(down.end(), d->children_.begin(), d->children_.end());
  }
}

bool Engine::ReparentObject(GameObject& child, GameObject* newParent) {
  if (WouldMakeCycle(child, newParent)) {
    Log::Error("Cannot make " + child.name() + " a child of its own descendant " + newParent->name());
    return false;
  }
  // From the back: the object moved is most often the one created last.
  auto& from = child.parent_ ? child.parent_->children_ : roots_;
  auto it = std::find(from.rbegin(), from.rend(), &child);
  from.erase(std::next(it).base());
  child.parent_ = newParent;
  (newParent ? newParent->children_ : roots_).push_back(&child);
  MarkOrderDirty();
  child.transform_.MarkWorldDirty();
  OnActiveChanged(child);
  return true;
}

// Two passes: first every object of the subtree takes its new state, then the hooks run in
// scene order, so each hook sees the whole subtree as it now is.
void Engine::Refresh(GameObject& object, bool deep) {
  std::vector<GameObject*> touched;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject& o = *stack.back();
    stack.pop_back();
    const bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    const bool nowActive = parentActive && o.activeSelf_ && !o.destroyed_;
    const bool changed = nowActive != o.activeInHierarchy_;
    o.activeInHierarchy_ = nowActive;
    if (changed && !nowActive) StopRoutinesOf(o);
    touched.push_back(&o);
    // A child whose state does not change keeps its subtree's too.
    for (auto it = o.children_.rbegin(); it != o.children_.rend(); ++it) {
      GameObject& c = **it;
      if (deep || (nowActive && c.activeSelf_ && !c.destroyed_) != c.activeInHierarchy_) stack.push_back(&c);
    }
  }
  // Hooks may add components or children, or switch objects again: walk by index and let every
  // step re-read the current state. Nothing is freed before the frame's end.
  for (GameObject* o : touched)
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (auto* b = o->components_[i]->AsBehaviour()) RefreshBehaviour(*b);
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
    if (auto* b = c->AsBehaviour()) b->StopAllCoroutines();
}

// Every root takes its state before any hook runs, so a hook sees the whole scene as it now is.
void Engine::RefreshAll() {
  const std::vector<GameObject*> roots(roots_);
  std::vector<GameObject*> touched;
  for (GameObject* root : roots) CollectScene(*root, touched);
  for (GameObject* o : touched) {
    const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    const bool nowActive = parentActive && o->activeSelf_ && !o->destroyed_;
    if (o->activeInHierarchy_ && !nowActive) StopRoutinesOf(*o);
    o->activeInHierarchy_ = nowActive;
  }
  for (GameObject* o : touched)
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (auto* b = o->components_[i]->AsBehaviour()) RefreshBehaviour(*b);
}

Engine::ActivationBatch::~ActivationBatch() {
  if (--engine_.batchDepth_ == 0 && engine_.refreshPending_) {
    engine_.refreshPending_ = false;
    engine_.RefreshAll();
  }
}

// ---- the frame -------------------------------------------------------------------------------

void Engine::RebuildOrderIfDirty() const {
  if (!orderDirty_) return;
  orderDirty_ = false;
  hookListsDirty_ = true;
  sceneObjects_.clear();
  sceneObjects_.reserve(objects_.size());
  for (GameObject* r : roots_) CollectScene(*r, sceneObjects_);
  order_.clear();
  for (GameObject* o : sceneObjects_)
    for (auto& c : o->components_)
      if (auto* b = c->AsBehaviour()) order_.push_back(b);
}

template <class Hook>
void Engine::ForEachLive(HookList& list, Hook hook) {
  RebuildOrderIfDirty();
  if (hookListsDirty_) {
    hookListsDirty_ = false;
    for (HookList* l : {&fixedUpdates_, &updates_, &lateUpdates_}) {
      l->items.clear();
      for (Behaviour* b : order_)
        if (!(b->missingHooks_ & l->missingFlag)) l->items.push_back(b);
    }
  }
  // The lists are only rebuilt between passes, and nothing is freed before the frame's end.
  // A behaviour gets no frame hook before its Start, whatever phase it became live in.
  bool missing = false;
  for (std::size_t i = 0, n = list.items.size(); i < n; ++i) {
    Behaviour* b = list.items[i];
    if (b->live_ && b->started_) {
      hook(*b);
      missing = missing || (b->missingHooks_ & list.missingFlag);
    }
  }
  // A class without the hook has just said so: it leaves the list and costs nothing from now on.
  if (missing) std::erase_if(list.items, [&](Behaviour* b) { return (b->missingHooks_ & list.missingFlag) != 0; });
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
  // A behaviour switched on in the previous step starts before this one.
  RunPendingStarts();
  const float fixed = Time::state_.fixedDeltaTime;
  const float frameDelta = Time::state_.deltaTime;
  Time::state_.deltaTime = fixed;
  Time::state_.inFixedStep = true;
  ForEachLive(fixedUpdates_, [](Behaviour& b) { GuardHook("FixedUpdate", b, [&] { b.FixedUpdate(); }); });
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
  ForEachLive(updates_, [](Behaviour& b) { GuardHook("Update", b, [&] { b.Update(); }); });

  routines_.ResumeFrame();
  delayedCalls_.RunDue();

  for (auto& s : systems_) s->AdvanceFrame(t.deltaTime);

  ForEachLive(lateUpdates_, [](Behaviour& b) { GuardHook("LateUpdate", b, [&] { b.LateUpdate(); }); });

  for (auto& s : systems_) s->Draw();

  routines_.ResumeEndOfFrame();

  FlushDestroyed();
  for (auto& s : systems_) s->EndOfFrame();
}

void Engine::SendApplicationPause(bool paused) {
  // A copy of the order: a hook may switch, create or destroy objects. Nothing is freed before
  // the frame's end, so every pointer in the copy stays valid; each state is read in its turn.
  RebuildOrderIfDirty();
  const std::vector<Behaviour*> order = order_;
  for (Behaviour* b : order)
    if (!b->destroyed_ && b->live_) GuardHook("OnApplicationPause", *b, [&] { b->OnApplicationPause(paused); });
}

void Engine::NotifySceneBuilt() {
  for (auto& s : systems_) s->SceneBuilt();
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
      if (auto* b = c->AsBehaviour()) {
        if (b->awoken_ && !b->destroyNotified_) {
          b->destroyNotified_ = true;
          GuardHook("OnDestroy", *b, [&] { b->OnDestroy(); });
        }
        b->StopAllCoroutines();
        delayedCalls_.CancelAll(*b);
      }
    }

    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    std::vector<GameObject*> doomed;
    for (GameObject* root : queue) CollectScene(*root, doomed);
    for (GameObject* o : doomed)
      for (std::size_t i = 0; i < o->components_.size(); ++i)
        if (auto* b = o->components_[i]->AsBehaviour()) {
          if (b->awoken_ && !b->destroyNotified_) {
            b->destroyNotified_ = true;
            b->destroyed_ = true;
            GuardHook("OnDestroy", *b, [&] { b->OnDestroy(); });
          }
          b->destroyed_ = true;
          b->StopAllCoroutines();
          delayedCalls_.CancelAll(*b);
        }

    // Everything destroyed so far goes now; one pass over each list keeps this linear. Scene
    // order and remembered scans go stale from here, before any destructor can ask for them.
    MarkOrderDirty();
    std::erase_if(pendingStarts_, [](Behaviour* b) { return b->destroyed_; });
    for (Component* c : components) {
      GameObject& owner = c->gameObject();
      if (owner.destroyed_) continue;
      std::erase_if(owner.components_, [&](auto& p) { return p.get() == c; });
      ++owner.componentsVersion_;
    }
    bool rootsChanged = false;
    std::vector<GameObject*> parents;
    for (GameObject* root : queue) {
      root->freeing_ = true;
      GameObject* parent = root->parent_;
      if (!parent) {
        rootsChanged = true;
      } else if (!parent->childrenToCompact_) {
        parent->childrenToCompact_ = true;
        parents.push_back(parent);
      }
    }
    const auto freeing = [](GameObject* o) { return o->freeing_; };
    if (rootsChanged) std::erase_if(roots_, freeing);
    for (GameObject* p : parents) {
      p->childrenToCompact_ = false;
      std::erase_if(p->children_, freeing);
    }
    for (GameObject* root : queue) {
      root->parent_ = nullptr;
      FreeObject(*root);
    }
    MarkOrderDirty();
  }
}

void Engine::FreeObject(GameObject& object) {
  std::vector<GameObject*> subtree;
  CollectScene(object, subtree);
  // Descendants before their ancestors, and components before their object, so that every
  // destructor can still reach what it belongs to.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject& o = **it;
    o.children_.clear();
    o.components_.clear();
    const std::size_t index = o.indexInEngine_;
    if (index >= objects_.size() || objects_[index].get() != &o)
      throw std::logic_error("Engine::FreeObject: object list out of step for " + o.name());
    if (index + 1 != objects_.size()) {
      std::swap(objects_[index], objects_.back());
      objects_[index]->indexInEngine_ = index;
    }
    objects_.pop_back();
  }
}

}  // namespace platform
