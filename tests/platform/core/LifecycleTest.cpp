/*
 * Checks the order and timing of the behaviour hooks, from activation through the phases of a
 * frame to destruction, along with scene queries, parenting, time and engine systems. Most tests
 * attach Recorders, which write lines such as "a:Awake" to a Journal, then change the scene or run
 * frames and compare the lines. Two rules shape the code: an engine must be gone before another is
 * built, and a Journal must be declared before its engine because teardown still writes to it. An
 * ActivationBatch holds activation back until its scope ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/LiveSet.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "tests/platform/core/Recorder.h"

using namespace platform;
using testing_support::AddRecorder;
using testing_support::Journal;
using testing_support::Recorder;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Journal lines whose hook is one of the given ones.
Journal Only(const Journal& j, std::initializer_list<const char*> hooks) {
  Journal out;
  // The colon in front of the hook keeps "Update" from also matching "FixedUpdate" and
  // "LateUpdate". The lines keep their order.
  for (auto& line : j)
    for (auto* h : hooks)
      if (line.ends_with(std::string(":") + h)) out.push_back(line);
  return out;
}
}  // namespace

TEST(Lifecycle, AwakeRunsOnceAtFirstActivationEvenWhenDisabled) {
  Journal j;  // outlives the engine, whose teardown still writes hooks into it
  Engine engine;
  GameObject& placedOff = engine.CreateObject("off", nullptr, false);
  {
    Engine::ActivationBatch batch(engine);
    AddRecorder(placedOff, j, "a", /*enabled=*/false);
  }
  EXPECT_TRUE(j.empty()) << "nothing runs for an object placed off";
  placedOff.SetActive(true);
  // OnEnable is missing from the list because the behaviour is disabled; Awake depends on the
  // object alone.
  EXPECT_EQ(j, (Journal{"a:Awake"})) << "Awake runs although the behaviour is disabled";
  placedOff.SetActive(false);
  placedOff.SetActive(true);
  EXPECT_EQ(j, (Journal{"a:Awake"})) << "Awake runs once";
}

TEST(Lifecycle, OnEnableAndOnDisableOnEveryToggle) {
  Journal j;  // outlives the engine, whose teardown still writes hooks into it
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent);
  Recorder& r = AddRecorder(child, j, "c");
  // Drops what was written when the recorder was added to a live object.
  j.clear();
  struct Step {
    const char* what;
    Journal expect;
  };
  // Clears the journal first, so each expectation covers a single action. The steps build on one
  // another, as each starts from the state the one before left, so their order matters.
  auto run = [&](auto action, Journal expect, const char* what) {
    j.clear();
    action();
    EXPECT_EQ(j, expect) << what;
  };
  run([&] { r.SetEnabled(false); }, {"c:OnDisable"}, "disable behaviour");
  run([&] { r.SetEnabled(true); }, {"c:OnEnable"}, "enable behaviour");
  run([&] { parent.SetActive(false); }, {"c:OnDisable"}, "switch parent off");
  // The child is already inactive through its parent, so only its own flag changes. That flag then
  // keeps it off when the parent comes back on, until the child is switched on itself.
  run([&] { child.SetActive(false); }, {}, "switch child off under an inactive parent");
  run([&] { parent.SetActive(true); }, {}, "parent on, child still off");
  run([&] { child.SetActive(true); }, {"c:OnEnable"}, "child on");
  run([&] { r.SetEnabled(true); }, {}, "enabling an enabled behaviour is no change");
  EXPECT_TRUE(r.isActiveAndEnabled());
}

TEST(Lifecycle, StartOnceBeforeFirstPhysicsStepAndUpdate) {
  Journal j;  // outlives the engine, whose teardown still writes hooks into it
  Engine engine;
  GameObject& o = engine.CreateObject("o");
  Recorder& r = AddRecorder(o, j, "r");
  // A physics step is 0.02 s, so 0.05 s holds two. Physics comes before Update in a frame, which
  // makes FixedUpdate the first hook that could wrongly overtake Start.
  engine.Frame(0.05f);  // long enough for two physics steps
  Journal hooks = Only(j, {"Start", "FixedUpdate", "Update"});
  ASSERT_GE(hooks.size(), 3u);
  EXPECT_EQ(hooks[0], "r:Start");
  EXPECT_EQ(hooks[1], "r:FixedUpdate");
  r.SetEnabled(false);
  r.SetEnabled(true);
  engine.Frame(kDt);
  // The journal was not cleared in between, so the count covers both frames and the toggle.
  EXPECT_EQ(std::count(j.begin(), j.end(), "r:Start"), 1);
}

TEST(Lifecycle, StartWaitsUntilTheBehaviourIsLive) {
  Journal j;  // outlives the engine, whose teardown still writes hooks into it
  Engine engine;
  GameObject& o = engine.CreateObject("o");
  Recorder& r = AddRecorder(o, j, "r", false);
  // The object is active but the behaviour is disabled, and that alone holds Start back.
  engine.RunFrames(3, kDt);
  EXPECT_TRUE(Only(j, {"Start"}).empty());
  r.SetEnabled(true);
  engine.Frame(kDt);
  EXPECT_EQ(Only(j, {"Start"}), (Journal{"r:Start"}));
}

TEST(Lifecycle, FrameOrderIsTheDocumentedOneAndRepeats) {
  // Builds the scene from nothing on each call, so comparing two runs shows that the order does
  // not vary. The engine ends with the call, which it must, since a second one beside it would be
  // refused.
  auto runOnce = [] {
    Journal j;
    Engine engine;
    GameObject& a = engine.CreateObject("a");
    GameObject& b = engine.CreateObject("b");
    GameObject& a1 = engine.CreateObject("a1", &a);
    // Added in the order b, a1, a on purpose, which differs from the scene order a, a1, b: Start
    // follows the first, the other hooks the second.
    AddRecorder(b, j, "b");
    AddRecorder(a1, j, "a1");
    AddRecorder(a, j, "a");
    j.clear();
    // Exactly one physics step, so each hook appears once.
    engine.Frame(0.02f);
    return Journal(j);  // a copy taken now, before the engine's teardown hooks
  };
  Journal first = runOnce();
  // Hooks run in scene order: depth-first objects (a, a1, b), then component order.
  Journal expected{"b:Start",       "a1:Start",       "a:Start",  // starts run in the order behaviours went live
                   "a:FixedUpdate", "a1:FixedUpdate", "b:FixedUpdate", "a:Update",    "a1:Update",
                   "b:Update",      "a:LateUpdate",   "a1:LateUpdate", "b:LateUpdate"};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(runOnce(), first);
}

TEST(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
  Journal j;  // outlives the engine, whose teardown still writes hooks into it
  Engine engine;
  GameObject& victim = engine.CreateObject("victim");
  AddRecorder(victim, j, "v");

  class Killer : public Behaviour {
   public:
    GameObject* target = nullptr;
    bool seenInactive = false;
    void Update() override {
      if (!target) return;
      // Destroys the object in the middle of a frame. Reading the target on the next line is still
      // valid because the object is not freed before the frame ends.
      gameObject().engine().Destroy(*target);
      seenInactive = !target->activeInHierarchy() && !gameObject().engine().Find("victim");
      // Clears the pointer so that a later Update does not touch the freed object.
      target = nullptr;
    }
  };
  GameObject& k = engine.CreateObject("killer");
  auto& killer = k.AddComponent<Killer>();
  killer.target = &victim;
  engine.Frame(kDt);
  EXPECT_TRUE(killer.seenInactive) << "a destroyed object is inactive for queries at once";
  EXPECT_EQ(engine.objectCount(), 1u) << "and freed at the end of the frame";
  // The last two lines of the journal. OnDisable comes before OnDestroy.
  Journal tail(j.end() - 2, j.end());
  EXPECT_EQ(tail, (Journal{"v:OnDisable", "v:OnDestroy"}));
}

TEST(Lifecycle, ObjectsPlacedInABatchActivateInSceneOrder) {
  Journal j;  // outlives the engine, whose teardown still writes hooks into it
  Engine engine;
  {
    Engine::ActivationBatch batch(engine);
    GameObject& root = engine.CreateObject("root");
    GameObject& child = engine.CreateObject("child", &root);
    // The child gets its recorder first, yet the root must wake first. Each object gets Awake and
    // OnEnable together before the next one has its turn.
    AddRecorder(child, j, "child");
    AddRecorder(root, j, "root");
    EXPECT_TRUE(j.empty());
  }
  EXPECT_EQ(j, (Journal{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
}

TEST(Lifecycle, HookExceptionsAreLoggedNotPropagated) {
  Engine engine;
  LogCapture log;
  class Thrower : public Behaviour {
   public:
    void Update() override { throw std::runtime_error("boom"); }
  };
  engine.CreateObject("t").AddComponent<Thrower>();
  EXPECT_NO_THROW(engine.RunFrames(2, kDt));
  // Two frames, two messages: a hook that threw is called again in the next frame.
  EXPECT_EQ(log.Count("Update of t threw: boom"), 2);
}

TEST(Lifecycle, ParentingRefusesCyclesAndKeepsWorldPose) {
  Engine engine;
  LogCapture log;
  GameObject& a = engine.CreateObject("a");
  GameObject& b = engine.CreateObject("b", &a);
  // b is already a child of a, so putting a under b would close a loop.
  EXPECT_FALSE(a.SetParent(&b));
  EXPECT_TRUE(log.Contains("descendant"));
  a.transform().SetPosition({1, 2, 3});
  GameObject& c = engine.CreateObject("c");
  c.transform().SetPosition({5, 0, 0});
  // By default the world position is kept: c stays at x = 5 and, with b at x = 1, gets the local x
  // = 5 - 1 = 4.
  c.SetParent(&b);
  EXPECT_NEAR(c.transform().position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(c.transform().localPosition().x, 4.0f, 1e-5f);
  // Without keeping the world position, the local x = 4 is left alone and becomes the world x.
  c.SetParent(nullptr, /*worldPositionStays=*/false);
  EXPECT_NEAR(c.transform().position().x, 4.0f, 1e-5f);
}

TEST(Lifecycle, FindByNameAndTagSkipsInactiveObjects) {
  Engine engine;
  GameObject& a = engine.CreateObject("Player");
  a.SetTag("Player");
  GameObject& hidden = engine.CreateObject("Hidden", nullptr, false);
  hidden.SetTag("Player");
  EXPECT_EQ(engine.Find("Player"), &a);
  EXPECT_EQ(engine.Find("Hidden"), nullptr);
  // Two objects carry the tag, but the hidden one is inactive and does not count.
  EXPECT_EQ(engine.FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(a.transform().Find("x"), nullptr);
  GameObject& child = engine.CreateObject("Arm", &hidden);
  EXPECT_EQ(hidden.transform().Find("Arm"), &child.transform()) << "child lookup includes inactive";
}

namespace {
struct Sign final : Behaviour {};  // found by its type alone
struct Lamp : Behaviour {};
struct StreetLamp : Lamp {};  // found through a cast
}  // namespace

// Scans are remembered between changes: every kind of change must still show in the next one.
TEST(Lifecycle, FindObjectsOfTypeSeesEveryChangeSinceTheLastScan) {
  Engine engine;
  GameObject& street = engine.CreateObject("Street");
  GameObject& corner = engine.CreateObject("Corner");
  Sign& first = street.AddComponent<Sign>();
  StreetLamp& lamp = corner.AddComponent<StreetLamp>();
  // These first scans matter beyond their own checks: they leave results behind that would be out
  // of date after the changes below.
  EXPECT_EQ(engine.FindObjectsOfType<Sign>(), std::vector<Sign*>{&first});
  EXPECT_EQ(engine.FindObjectsOfType<Lamp>(), std::vector<Lamp*>{&lamp});
  EXPECT_TRUE(engine.FindObjectsOfType<StreetLamp>().size() == 1 && engine.FindObjectsOfType<Sign>().size() == 1);

  Sign& second = corner.AddComponent<Sign>();
  EXPECT_EQ(engine.FindObjectsOfType<Sign>(), (std::vector<Sign*>{&first, &second})) << "a component added";

  // The second sign sits on this object and drops out of the plain search; passing true brings
  // inactive objects back in.
  corner.SetActive(false);
  EXPECT_EQ(engine.FindObjectsOfType<Sign>(), std::vector<Sign*>{&first}) << "an object switched off";
  EXPECT_EQ(engine.FindObjectsOfType<Sign>(true), (std::vector<Sign*>{&first, &second}));
  corner.SetActive(true);

  // Street is now below Corner, so the sign on Corner comes first.
  street.transform().SetParent(&corner.transform());
  EXPECT_EQ(engine.FindObjectsOfType<Sign>(), (std::vector<Sign*>{&second, &first})) << "scene order after a move";

  engine.Destroy(second);
  EXPECT_EQ(engine.FindObjectsOfType<Sign>(), std::vector<Sign*>{&first}) << "destroyed, not yet freed";
  engine.Frame(kDt);
  EXPECT_EQ(engine.FindObjectsOfType<Sign>(), std::vector<Sign*>{&first}) << "freed";

  // This time the whole object goes, and its sign must be missing even from the search that
  // includes inactive objects. Corner, its parent, stays with the lamp.
  engine.Destroy(street);
  engine.Frame(kDt);
  EXPECT_TRUE(engine.FindObjectsOfType<Sign>(true).empty()) << "its object freed";
  EXPECT_EQ(engine.FindObjectsOfType<Lamp>(), std::vector<Lamp*>{&lamp});
}

TEST(Lifecycle, TimeScaleZeroHoldsPhysicsSteps) {
  Journal j;  // outlives the engine, whose teardown still writes hooks into it
  Engine engine;
  AddRecorder(engine.CreateObject("o"), j, "o");
  Time::SetTimeScale(0.0f);
  engine.RunFrames(10, kDt);
  EXPECT_TRUE(Only(j, {"FixedUpdate"}).empty());
  EXPECT_EQ(Time::time(), 0.0f);
  // Ten frames are about 0.167 s of real time, while scaled time has not moved at all.
  EXPECT_GT(Time::unscaledTime(), 0.1f);
  Time::SetTimeScale(1.0f);
  engine.RunFrames(60, kDt);
  // Exactly 50 also shows that the time spent at scale zero is not made up afterwards.
  EXPECT_EQ(Only(j, {"FixedUpdate"}).size(), 50u) << "one second of scaled time is 50 steps";
}

TEST(Lifecycle, FrameTimeIsCappedAtAThirdOfASecond) {
  Engine engine;
  // A frame of 2 s is cut to 1/3 s.
  engine.Frame(2.0f);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
  Time::SetTimeScale(0.5f);
  // Below the cap, so the scale alone acts: 0.1 * 0.5 = 0.05 s scaled, and 0.1 s unscaled.
  engine.Frame(0.1f);
  EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
}

TEST(Lifecycle, ASecondEngineIsRefusedInEveryBuild) {
  Engine engine;
  EXPECT_THROW(Engine second, std::logic_error);
  EXPECT_EQ(&Engine::Current(), &engine) << "the refused engine leaves the first one current";
}

namespace {
// Runs an action the first time the chosen hook of the chosen frame phase comes round.
class Trigger : public Behaviour {
 public:
  std::string phase;
  std::function<void()> action;
  void FixedUpdate() override { Fire("FixedUpdate"); }
  void Update() override { Fire("Update"); }
  void LateUpdate() override { Fire("LateUpdate"); }
  void Fire(const char* hook) {
    // Empties the action before running it, so it runs once even if the phase comes round again,
    // as FixedUpdate does several times in a long frame.
    if (phase == hook && action) std::exchange(action, nullptr)();
  }
};

// Stands in for the physics layer: runs an action inside the first physics step, as a trigger hook does.
class StepHook : public EngineSystem {
 public:
  std::function<void()> action;
  void PhysicsStep(float) override {
    if (action) std::exchange(action, nullptr)();
  }
};
}  // namespace

TEST(Lifecycle, NoFrameHookBeforeStartWhicheverPhaseItBecameLiveIn) {
  struct Case {
    const char* phase;  // where the behaviour becomes live
    bool added;         // added as a new component, or its object switched on
  };
  // PhysicsStep is the engine system's turn and not a behaviour hook, so that case goes through
  // StepHook instead of Trigger.
  const Case cases[] = {{"FixedUpdate", false}, {"FixedUpdate", true}, {"PhysicsStep", false},
                        {"Update", false},      {"Update", true},      {"LateUpdate", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + (c.added ? ", added" : ", switched on"));
    Journal j;
    Engine engine;
    auto& steps = engine.AddSystem(std::make_unique<StepHook>());
    auto& trigger = engine.CreateObject("trigger").AddComponent<Trigger>();
    // For an added component the object is on from the beginning and the recorder comes later;
    // otherwise the recorder waits on an object that is still off.
    GameObject& target = engine.CreateObject("target", nullptr, c.added);
    if (!c.added) AddRecorder(target, j, "new");
    const auto goLive = [&] {
      if (c.added)
        AddRecorder(target, j, "new");
      else
        target.SetActive(true);
    };
    if (std::string(c.phase) == "PhysicsStep")
      steps.action = goLive;
    else
      trigger.phase = c.phase, trigger.action = goLive;
    // Going live in the first step leaves two more steps in this frame, in which FixedUpdate must
    // not run ahead of Start.
    engine.Frame(0.06f);  // three physics steps
    // Needed for a behaviour that goes live in LateUpdate: its Start and first Update can only
    // come in the next frame.
    engine.Frame(0.06f);
    const Journal hooks = Only(j, {"Start", "FixedUpdate", "Update", "LateUpdate"});
    ASSERT_FALSE(hooks.empty());
    EXPECT_EQ(hooks.front(), "new:Start");
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "new:Start"), 1);
    EXPECT_GE(std::count(hooks.begin(), hooks.end(), "new:Update"), 1) << "it does run once started";
  }
}

namespace {
// Notes, in each activation hook, what it sees of the whole tree it belongs to.
class TreeProbe : public Behaviour {
 public:
  std::vector<std::string>* seen = nullptr;
  void Awake() override { Look("Awake"); }
  void OnEnable() override { Look("OnEnable"); }
  void OnDisable() override { Look("OnDisable"); }
  void Look(const char* hook) {
    const GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    std::string line = name() + ":" + hook + " active";
    // Adds one flag for each object that has a parent and for the root itself, 1 if active. Other
    // root objects are left out.
    for (const GameObject* o : gameObject().engine().AllObjects())
      if (o->parent() || o == root) line += o->activeInHierarchy() ? " 1" : " 0";
    // This search skips inactive objects, so the number found must agree with the flags: 3 when
    // the tree is on, 0 when it is off.
    line += " found " + std::to_string(root->GetComponentsInChildren<TreeProbe>().size());
    seen->push_back(line);
  }
};
}  // namespace

TEST(Lifecycle, SwitchingASubtreeOnShowsAllOfItToEveryHook) {
  std::vector<std::string> seen;
  Engine engine;
  GameObject& parent = engine.CreateObject("parent", nullptr, false);
  GameObject& child = engine.CreateObject("child", &parent);
  GameObject& grandchild = engine.CreateObject("grandchild", &child);
  // The parent is off, so adding the probes runs no hook and the journal starts with the SetActive
  // below.
  for (GameObject* o : {&parent, &child, &grandchild}) o->AddComponent<TreeProbe>().seen = &seen;
  parent.SetActive(true);
  // Even the parent's Awake, the first hook to run, already sees three active objects: the flags
  // of the whole subtree change before any hook is called.
  const std::vector<std::string> on{
      "parent:Awake active 1 1 1 found 3",     "parent:OnEnable active 1 1 1 found 3",
      "child:Awake active 1 1 1 found 3",      "child:OnEnable active 1 1 1 found 3",
      "grandchild:Awake active 1 1 1 found 3", "grandchild:OnEnable active 1 1 1 found 3"};
  EXPECT_EQ(seen, on);
  seen.clear();
  parent.SetActive(false);
  const std::vector<std::string> off{"parent:OnDisable active 0 0 0 found 0", "child:OnDisable active 0 0 0 found 0",
                                     "grandchild:OnDisable active 0 0 0 found 0"};
  EXPECT_EQ(seen, off) << "switching off likewise shows the whole subtree off";
}

TEST(Lifecycle, ABatchActivatesTheWholeSceneBeforeTheFirstHook) {
  Engine engine;
  bool laterRootActive = false;
  GameObject* found = nullptr;
  class Looker : public Behaviour {
   public:
    std::function<void()> look;
    // Calls look without testing it, so it has to be set before Awake runs. Inside the batch there
    // is time for that, because Awake waits until the batch ends.
    void Awake() override { look(); }
  };
  GameObject* later = nullptr;
  {
    Engine::ActivationBatch batch(engine);  // as scene loading creates its objects
    GameObject& first = engine.CreateObject("first");
    later = &engine.CreateObject("later");
    engine.CreateObject("laterChild", later);
    // Looks at objects created after its own, which a hook could not see as active if the batch
    // switched objects on one at a time.
    first.AddComponent<Looker>().look = [&] {
      laterRootActive = later->activeInHierarchy() && later->children()[0]->activeInHierarchy();
      found = engine.Find("laterChild");
    };
  }
  EXPECT_TRUE(laterRootActive);
  EXPECT_EQ(found, later->children()[0]);
}

namespace {
class Member : public Behaviour {
 public:
  // Covers a member that is destroyed without a last OnDisable, which would otherwise leave a
  // dangling pointer in the set. After a normal OnDisable this is a second Leave.
  ~Member() override { LiveSet<Member>::Leave(*this); }
  void OnEnable() override { LiveSet<Member>::Join(*this); }
  void OnDisable() override { LiveSet<Member>::Leave(*this); }
};

std::vector<std::string> Members() {
  // Copies the live members out and takes their names, in the order the set holds them.
  std::vector<Member*> live;
  LiveSet<Member>::CopyAll(live);
  std::vector<std::string> names;
  for (Member* m : live) names.push_back(m->name());
  return names;
}
}  // namespace

TEST(Lifecycle, ALiveSetFollowsLivenessInTheOrderMembersCameAlive) {
  using Names = std::vector<std::string>;
  Engine engine;
  GameObject& a = engine.CreateObject("a");
  GameObject& b = engine.CreateObject("b");
  b.AddComponent<Member>();
  GameObject& a1 = engine.CreateObject("a1", &a);  // before b in scene order, but it joins later
  Member& m = a1.AddComponent<Member>();
  GameObject& off = engine.CreateObject("off", nullptr, false);
  // The object is off, so OnEnable does not run and the member does not join yet.
  off.AddComponent<Member>();
  EXPECT_EQ(Members(), (Names{"b", "a1"}));
  m.SetEnabled(false);
  EXPECT_EQ(Members(), (Names{"b"}));
  m.SetEnabled(true);
  // m has just rejoined at the end, behind b, and this one now comes after it.
  off.SetActive(true);
  EXPECT_EQ(Members(), (Names{"b", "a1", "off"})) << "one that leaves and comes back is last";
  m.SetEnabled(true);
  EXPECT_EQ(Members(), (Names{"b", "a1", "off"})) << "joining twice is joining once";
  b.SetParent(&off);  // scene order changes; the order they came alive does not
  EXPECT_EQ(Members(), (Names{"b", "a1", "off"}));
  // b was moved below this object, so it goes too and only a1 remains.
  engine.Destroy(off);
  EXPECT_EQ(Members(), (Names{"a1"})) << "a destroyed object leaves at once";
  engine.Frame(kDt);
  // Destroys the component alone; its object a1 stays in the scene.
  engine.Destroy(m);
  engine.Frame(kDt);
  EXPECT_TRUE(Members().empty());
}

namespace {
class FirstSystem : public EngineSystem {};
class SecondSystem : public EngineSystem {
 public:
  std::function<void()> onDestroy;
  // Runs the callback in the middle of the engine's teardown, which is how the test can look at
  // the other systems at that moment.
  ~SecondSystem() override {
    if (onDestroy) onDestroy();
  }
};
class DerivedSystem : public FirstSystem {};
}  // namespace

TEST(EngineSystems, FoundByTheClassTheyWereAddedAsAndGoneOnceDestroyed) {
  // Both start out as the opposite of what is expected, so the test also fails if the callback
  // never runs.
  bool secondSawFirst = false;
  bool secondSawItself = true;
  {
    Engine engine;
    EXPECT_EQ(engine.GetSystem<FirstSystem>(), nullptr);
    FirstSystem& first = engine.AddSystem(std::make_unique<FirstSystem>());
    SecondSystem& second = engine.AddSystem(std::make_unique<SecondSystem>());
    // Also a FirstSystem by inheritance, yet looking up FirstSystem must still give the one added
    // under that class.
    DerivedSystem& derived = engine.AddSystem(std::make_unique<DerivedSystem>());
    EXPECT_EQ(engine.GetSystem<FirstSystem>(), &first);
    EXPECT_EQ(engine.GetSystem<SecondSystem>(), &second);
    EXPECT_EQ(engine.GetSystem<DerivedSystem>(), &derived);
    // Systems go last added first: while one goes, those before it are still there.
    second.onDestroy = [&] {
      secondSawFirst = engine.GetSystem<FirstSystem>() == &first;
      // By the time its destructor runs, a system can no longer be found, so a lookup cannot hand
      // out a half-destroyed object.
      secondSawItself = engine.GetSystem<SecondSystem>() != nullptr;
    };
  }
  EXPECT_TRUE(secondSawFirst);
  EXPECT_FALSE(secondSawItself);
}
