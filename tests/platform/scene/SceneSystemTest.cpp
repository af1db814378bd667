/*
 * Runs scene loads against a real Engine that steps frames of one sixtieth of a second. The
 * fixture writes a build list and three scene files into a temporary content folder, adds a
 * SceneSystem to the engine and loads scene 0 at once, so its tests start inside Start. They then
 * request a load through the static SceneManager calls, step frames, and compare which objects can
 * be found by name, the active scene and the state of the returned operation. The last two tests
 * set up their own content: one for a build list error, one for a root that outlives its scene.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempContent.h"
#include "TestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneSystem.h"
#include "platform/scene/SceneTypes.h"
#include "platform/system/Trace.h"

using namespace platform;
using scenetest::Marker;

namespace {

// Keeps one coroutine and one repeating delayed call running, so a test can see whether a scene
// load stops, skips or doubles either of them.
class Counter : public Behaviour {
 public:
  int ticks = 0;
  int invoked = 0;
  void Start() override {
    StartCoroutine(Tick());
    // Zero delay and zero interval give one call per frame, which is why three frames after a load
    // must add exactly three. The method is named by string, hence its registration by name
    // further down.
    InvokeRepeating("Bump", 0.0f, 0.0f);
  }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await WaitForNextFrame{};
    }
  }
  void Bump() { ++invoked; }
};

constexpr float kDt = 1.0f / 60.0f;

class SceneSystemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entries may be a bare path or an object with a name. A bare path takes its name from the
    // file, so entry 0 is called Start.
    content.Write("build.json", R"({"scenes": ["scenes/Start.json", {"name": "Menu", "path": "scenes/Menu.json"},
                                                "scenes/Broken.json"]})");
    content.Write("scenes/Start.json",
                  R"({"objects": [{"id": "s", "name": "StartObject", "components": [{"type": "Marker"}]}]})");
    content.Write("scenes/Menu.json",
                  R"({"objects": [{"id": "m", "name": "MenuObject", "components": [{"type": "Marker"}]},
                                                      {"id": "n", "name": "MenuOther"}]})");
    // Valid JSON in an existing file, so the build list accepts it. It fails only when the scene
    // itself is checked, because no component type Nope is registered.
    content.Write("scenes/Broken.json", R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})");
    std::string error;
    // The scene files must be written before this, since loading the list fails when one of them
    // does not exist.
    auto list = BuildList::Load(BuildList::DefaultPath(), error);
    ASSERT_TRUE(list) << error;
    scenes = &engine.AddSystem(std::make_unique<SceneSystem>(engine, std::move(*list)));
    ASSERT_TRUE(scenes->LoadNow(0));
  }
  // Declared before the engine, so the folder and asset root are set up before the engine is built
  // and outlive it on teardown.
  TempContent content;
  Engine engine;
  SceneSystem* scenes = nullptr;
};

}  // namespace

DOORSTEP_TYPE(Counter) { r.Method("Bump", &Counter::Bump); }
DOORSTEP_REGISTER_AT_START(Counter);

TEST_F(SceneSystemFixture, ReportsTheBuildListAndTheActiveScene) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
  EXPECT_EQ(SceneManager::activeSceneName(), "Start");
  EXPECT_EQ(scenes->buildList().at(1).name, "Menu");
}

TEST_F(SceneSystemFixture, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
  struct Caller : Behaviour {
    GameObject* seenAfterRequest = nullptr;
    void Update() override {
      // The first frame counts as 1, so the request is made once however many frames run.
      if (Time::frameCount() != 1) return;
      SceneManager::LoadScene("Menu");
      // Looks in the same Update as the request. It must find nothing, because the swap waits for
      // the end of the frame.
      seenAfterRequest = Engine::Current().Find("MenuObject");
    }
  };
  GameObject& keeper = engine.CreateObject("Keeper");
  auto& caller = keeper.AddComponent<Caller>();
  // Without this the keeper would go away with Start, and the caller reference read after the
  // frame would dangle.
  engine.DontDestroyOnLoad(keeper);
  engine.Frame(kDt);
  EXPECT_EQ(caller.seenAfterRequest, nullptr);
  EXPECT_EQ(engine.Find("StartObject"), nullptr);
  ASSERT_NE(engine.Find("MenuObject"), nullptr);
  EXPECT_EQ(engine.Find("MenuObject")->GetComponent<Marker>()->awakeCount, 1);
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
  // The survivor is still there, with its behaviour.
  EXPECT_EQ(engine.Find("Keeper"), &keeper);
  EXPECT_TRUE(caller.isActiveAndEnabled());
}

TEST_F(SceneSystemFixture, AsyncLoadReportsProgressThenCompletesAtAFrameEnd) {
  struct Poller : Behaviour {
    std::shared_ptr<AsyncOperation> op;
    std::vector<float> progress;
    std::vector<bool> done;
    void Update() override {
      // Only the first Update makes the request, and the samples below follow in that same Update,
      // before any loading has been done.
      if (!op) op = SceneManager::LoadSceneAsync(1);
      progress.push_back(op->progress());
      done.push_back(op->isDone());
    }
  };
  GameObject& keeper = engine.CreateObject("Keeper");
  auto& poller = keeper.AddComponent<Poller>();
  engine.DontDestroyOnLoad(keeper);

  // Requested in frame 1, read and checked at its end, in place at the end of frame 2.
  engine.Frame(kDt);
  EXPECT_FALSE(poller.op->isDone());
  // 0.9 means read and checked but not yet in place: the old scene is still the active one.
  EXPECT_FLOAT_EQ(poller.op->progress(), 0.9f);
  EXPECT_NE(engine.Find("StartObject"), nullptr);
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
  engine.Frame(kDt);
  EXPECT_TRUE(poller.op->isDone());
  EXPECT_FALSE(poller.op->failed());
  EXPECT_EQ(engine.Find("StartObject"), nullptr);
  EXPECT_NE(engine.Find("MenuObject"), nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  engine.Frame(kDt);
  // Update samples before the end-of-frame work, so each value shows what the previous frame left:
  // 0 at the request, 0.9 in frame 2, 1 in frame 3.
  EXPECT_EQ(poller.progress, (std::vector<float>{0.0f, 0.9f, 1.0f}));
  EXPECT_EQ(poller.done, (std::vector<bool>{false, false, true}));
}

TEST_F(SceneSystemFixture, SurvivorsKeepTheirRoutinesAndDelayedCallsAcrossLoads) {
  GameObject& keeper = engine.CreateObject("Keeper");
  // The child is never marked itself. It survives because its parent is kept.
  GameObject& child = engine.CreateObject("KeeperChild", &keeper);
  auto& counter = keeper.AddComponent<Counter>();
  engine.DontDestroyOnLoad(keeper);
  // This counter sits on a scene object, so its reference may only be read before the load below
  // destroys it.
  auto& doomed = engine.Find("StartObject")->AddComponent<Counter>();
  engine.RunFrames(3, kDt);
  const int ticksBefore = counter.ticks;
  const int invokedBefore = counter.invoked;
  EXPECT_GT(doomed.ticks, 0);

  SceneManager::LoadScene(1);
  engine.RunFrames(3, kDt);
  EXPECT_EQ(engine.Find("KeeperChild"), &child);
  // An exact count: the frame that swaps the scenes must neither drop a tick nor start a second
  // routine.
  EXPECT_EQ(counter.ticks, ticksBefore + 3);
  EXPECT_EQ(counter.invoked, invokedBefore + 3);
  EXPECT_EQ(engine.Find("StartObject"), nullptr);
}

TEST_F(SceneSystemFixture, BadIndexOrBrokenSceneKeepsTheCurrentScene) {
  LogCapture log;
  // Valid indexes are 0 to 2. For 7 the operation comes back already finished and failed, without
  // a frame being stepped.
  auto op = SceneManager::LoadSceneAsync(7);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(log.Contains("LoadSceneAsync: no scene with build index 7 (the build has 3 scenes)"));

  auto broken = SceneManager::LoadSceneAsync(2);
  engine.Frame(kDt);
  // A failed load counts as done too, so isDone alone does not tell that the scene was replaced.
  EXPECT_TRUE(broken->isDone());
  EXPECT_TRUE(broken->failed());
  EXPECT_TRUE(log.Contains("Broken.json at /objects/0/components/0/type: unknown component type 'Nope'"));
  EXPECT_NE(engine.Find("StartObject"), nullptr);
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
}

TEST_F(SceneSystemFixture, ALaterRequestInTheSameFrameWins) {
  auto first = SceneManager::LoadSceneAsync(1);
  // Asks for the scene that is already active. The earlier operation is not left pending: it ends
  // as done and failed, and Menu is never built.
  SceneManager::LoadScene(0);
  engine.Frame(kDt);
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(first->failed());
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
  EXPECT_EQ(engine.Find("MenuObject"), nullptr);
  ASSERT_NE(engine.Find("StartObject"), nullptr);
}

TEST_F(SceneSystemFixture, SceneLoadsAreTraced) {
  std::string trace = content.root() + "/trace.jsonl";
  ASSERT_TRUE(Trace::Open(trace));
  SceneManager::LoadScene(1);
  engine.Frame(kDt);
  // Closed before reading, so the file is complete when it is opened again.
  Trace::Close();
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  // One step of 1/60 s, written with six decimals, gives 0.016667.
  EXPECT_NE(text.str().find(R"({"frame":1,"time":0.016667,"event":"scene")"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(R"("index":1,"name":"Menu"})"), std::string::npos) << text.str();
}

TEST(BuildList, RefusesAMissingSceneFile) {
  TempContent content;
  std::string path = content.Write("build.json", R"({"scenes": ["scenes/A.json", "scenes/Missing.json"]})");
  content.Write("scenes/A.json", R"({"objects": []})");
  std::string error;
  EXPECT_FALSE(BuildList::Load(path, error));
  // The place counts from zero, so /scenes/1 is the second entry. The first file exists and raises
  // no error.
  EXPECT_EQ(error, path + " at /scenes/1: the scene file " + content.root() + "/scenes/Missing.json does not exist");
}

TEST(KeepAcrossLoads, ARootPlacedInASceneFileOutlivesTheScene) {
  RegisterSceneTypes();
  TempContent content;
  content.Write("build.json", R"({"scenes": ["scenes/Start.json", "scenes/Menu.json"]})");
  // The component does from data what DontDestroyOnLoad does from code. Only the root carries it,
  // yet the child must survive as well.
  content.Write("scenes/Start.json", R"({"objects": [
      {"id": "a", "name": "Analytics", "components": [{"type": "KeepAcrossLoads"}, {"type": "Marker"}],
       "children": [{"id": "c", "name": "AnalyticsChild"}]},
      {"id": "s", "name": "StartObject"}]})");
  content.Write("scenes/Menu.json", R"({"objects": [{"id": "m", "name": "MenuObject"}]})");
  Engine engine;
  std::string error;
  auto list = BuildList::Load(BuildList::DefaultPath(), error);
  ASSERT_TRUE(list) << error;
  auto& scenes = engine.AddSystem(std::make_unique<SceneSystem>(engine, std::move(*list)));
  ASSERT_TRUE(scenes.LoadNow(0));
  GameObject* kept = engine.Find("Analytics");
  ASSERT_NE(kept, nullptr);
  SceneManager::LoadScene(1);
  engine.Frame(kDt);
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
  EXPECT_EQ(engine.Find("StartObject"), nullptr);
  // Comparing with the pointer taken before the load shows that it is the same object and not a
  // new one with the same name.
  EXPECT_EQ(engine.Find("Analytics"), kept);
  EXPECT_NE(engine.Find("AnalyticsChild"), nullptr);
  EXPECT_EQ(kept->GetComponent<Marker>()->awakeCount, 1) << "kept, not built again";
}
