/*
 * Tests the screen layer: the bell counter, message line, scene exits, safe area, fade and loading
 * screen. The first three run on the level fixture, where a recording template stands in for real
 * loading. The others build a bare engine, and the fade and loading tests copy the project's own
 * JSON into temporary content, so they check the shipped assets together with the code. Types have
 * to be registered before such content is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AllTypes.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/SafeAreaDetection.h"
#include "game/ui/SafeAreaPanel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Time.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using leveltest::LevelOptions;
using leveltest::LoadRecorder;
using GameState = GameManager::GameState;

TEST(CanvasManager, BellCounterCountsUpToTheObjectiveAndStays) {
  LevelFixture f;
  f.engine.Frame(kDt);
  EXPECT_EQ(f.bellText->text(), "0/3");
  // The objective is 3 because the last of the four targets is the finish; the fourth bell must
  // not carry the count past it.
  for (const char* expected : {"1/3", "2/3", "3/3", "3/3"}) {
    f.cm->UpdateBellStatus(7);  // the argument has no effect
    EXPECT_EQ(f.bellText->text(), expected);
  }
}

TEST(MassageBox, ShowsMessagesOnlyWhileTheLevelRuns) {
  const std::pair<GameState, bool> cases[] = {
      {GameState::Start, true},           {GameState::PauseState, false}, {GameState::LevelFailed, false},
      {GameState::LevelCompleted, false}, {GameState::InitState, false},  {GameState::None, false},
  };
  for (auto [state, shown] : cases) {
    LevelFixture f;
    f.engine.RunFrames(2, kDt);
    // Clears any message the first frames may have left, so that only the one shown next is
    // judged.
    f.box->DisableMassage();
    // Set directly, without a dispatch, so no popup opens or HUD hides and the message box has
    // only the state to go by.
    f.gm->gameState = state;
    f.box->ShowMassage("Hide for a while");
    EXPECT_EQ(f.MessageShown("Hide for a while"), shown) << GameManager::StateName(state);
    f.box->DisableMassage();
    EXPECT_FALSE(f.messageText->gameObject().activeSelf());
  }
}

TEST(CanvasManager, ExitsLoadTheirSceneThroughTheLoadingTemplate) {
  struct Case {
    const char* what;
    void (CanvasManager::*exit)();
    // The popup moves currentLevel on before NextLevel runs, so the exit must not add another
    // level: 5 leads to scene 6, and 1, after the last level, leads back to scene 2.
    int levelAfterPopup;  // what the completion popup has made of currentLevel (0: untouched)
    int expected;
  };
  // Level n is the scene at index n + 1, so restarting level 4 asks for 5. Home is index 1
  // whatever the level.
  const Case cases[] = {
      {"restart level 4", &CanvasManager::Restart, 0, 5},
      {"home", &CanvasManager::Home, 0, 1},
      {"next after level 4", &CanvasManager::NextLevel, 5, 6},
      {"next after the last level", &CanvasManager::NextLevel, 1, 2},
  };
  for (const Case& c : cases) {
    LevelFixture f(LevelOptions{8, 5, 4});  // level 4 is the scene at index 5
    f.engine.Frame(kDt);
    EXPECT_EQ(f.gm->currentLevel, 4);
    if (c.levelAfterPopup) f.gm->currentLevel = c.levelAfterPopup;
    (f.cm->*c.exit)();
    // The request arrives within the call, with no frame run. The recorder only notes the index,
    // so the scene stays as it is.
    ASSERT_EQ(LoadRecorder::requests.size(), 1u) << c.what;
    EXPECT_EQ(LoadRecorder::requests[0], c.expected) << c.what;
  }
}

TEST(SafeAreaPanel, AnchorsFollowTheSafeArea) {
  Engine engine;
  Screen::SetSize(1000, 500);
  Screen::SetSafeArea({0, 0, 1000, 500});
  {
    // The detection is activated when this block ends, before the panel exists.
    Engine::ActivationBatch batch(engine);
    engine.CreateObject("SafeArea").AddComponent<SafeAreaDetection>();
  }
  // Created inactive so that the panel finds its RectTransform in place when it wakes.
  GameObject& panelObject = engine.CreateObject("Panel", nullptr, false);
  auto& rect = panelObject.AddComponent<RectTransform>();
  panelObject.AddComponent<SafeAreaPanel>();
  panelObject.SetActive(true);
  EXPECT_EQ(rect.anchorMin, Vector2(0, 0));
  EXPECT_EQ(rect.anchorMax, Vector2(1, 1));

  Screen::SetSafeArea({100, 50, 800, 400});  // a notch on each side
  // Anchors are fractions of the screen: 100 / 1000 and 50 / 500 give 0.1, (100 + 800) / 1000 and
  // (50 + 400) / 500 give 0.9. The change is picked up in a frame, not by the setter.
  engine.Frame(kDt);
  EXPECT_NEAR(rect.anchorMin.x, 0.1f, 1e-6f);
  EXPECT_NEAR(rect.anchorMin.y, 0.1f, 1e-6f);
  EXPECT_NEAR(rect.anchorMax.x, 0.9f, 1e-6f);
  EXPECT_NEAR(rect.anchorMax.y, 0.9f, 1e-6f);
  // The screen's size and safe area are shared by the whole process and would carry over into
  // later tests.
  Screen::Reset();
}

TEST(FadeEffect, FadeOutShowsTheImageAndItsClipHidesItAtTheEnd) {
  app::RegisterAllTypes();
  TempContent content;
  // Reads the project's real controller, so a change to its clip's length or its closing event
  // shows up here.
  std::ifstream source(std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/Fade.json");
  std::stringstream text;
  text << source.rdbuf();
  content.Write("animators/Fade.json", text.str());

  Engine engine;
  engine.AddSystem(std::make_unique<AnimatorSystem>());
  GameObject& fadeObject = engine.CreateObject("Fade", nullptr, false);
  auto& image = fadeObject.AddComponent<Image>();
  // Starts disabled, so that FadeOut alone can account for the image being shown.
  image.SetEnabled(false);
  auto& animator = fadeObject.AddComponent<Animator>();
  std::string error;
  animator.controller = Assets::Load<AnimatorController>("animators/Fade.json", error);
  ASSERT_TRUE(animator.controller) << error;
  auto& fade = fadeObject.AddComponent<FadeEffect>();
  fade.animator = &animator;
  // Activated only once the controller and the animator reference are set.
  fadeObject.SetActive(true);
  engine.Frame(kDt);

  fade.FadeOut();
  EXPECT_TRUE(image.enabled());
  engine.RunSeconds(0.5f, kDt);
  EXPECT_TRUE(image.enabled());
  EXPECT_LT(image.color.a, 0.9f) << "the clip fades the image out";
  // Brings the total to 1.2 s, past the end of the clip.
  engine.RunSeconds(0.7f, kDt);
  EXPECT_FALSE(image.enabled()) << "the clip ends by calling DisableImage";
}

TEST(LoadingScreen, LoadsTheSceneItIsSentAndFillsItsBar) {
  app::RegisterAllTypes();
  TempContent content;
  std::ifstream source(std::string(DOORSTEP_SOURCE_DIR) + "/content/templates/Loading.json");
  std::stringstream text;
  text << source.rdbuf();
  content.Write("templates/Loading.json", text.str());
  // Two scenes with one differently named object each, so that finding InB proves which scene was
  // loaded.
  content.Write("build.json", R"({"scenes": ["scenes/A.json", "scenes/B.json"]})");
  content.Write("scenes/A.json", R"({"objects": [{"id": "a", "name": "InA"}]})");
  content.Write("scenes/B.json", R"({"objects": [{"id": "b", "name": "InB"}]})");
  std::string error;
  auto build = BuildList::Load(BuildList::DefaultPath(), error);
  ASSERT_TRUE(build) << error;
  Engine engine;
  auto& scenes = engine.AddSystem(std::make_unique<SceneSystem>(engine, std::move(*build)));
  ASSERT_TRUE(scenes.LoadNow(0));

  GameObject* loading = Templates::Instantiate("Loading");
  ASSERT_NE(loading, nullptr);
  // A Ref and not a plain pointer, because the bar is freed with the old scene and is tested after
  // the switch.
  Ref<Image> bar = engine.Find("ProgressBar")->GetComponent<Image>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  // Sent by name, as the exits of a level do it; true means that something on the template took
  // the message.
  EXPECT_TRUE(loading->SendMessage("LoadLevel", 1));
  // The loader reads and checks the scene at the end of frame 1 (progress 0.9) and replaces the
  // scene at the end of frame 2; in frame 2 the bar shows 0.9 as full.
  engine.Frame(kDt);
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
  engine.Frame(kDt);
  ASSERT_TRUE(bar) << "the old scene is freed a frame after it was replaced";
  EXPECT_EQ(bar->fillAmount(), 1.0f) << "0.9 of the load reads as a full bar";
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
  // The third frame frees the old scene's objects, the loading screen among them.
  engine.Frame(kDt);
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
  EXPECT_NE(engine.Find("InB"), nullptr);
  EXPECT_EQ(engine.Find("Loading"), nullptr) << "the loading screen goes with the old scene";
}
