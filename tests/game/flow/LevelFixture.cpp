/*
 * Builds a whole level in code for the flow tests. The constructor writes a build list of empty
 * scenes and a recording loading template to temporary content, loads one scene, then creates the
 * objects and wires the managers, HUD, popups and heat bar to each other. The engine owns the
 * objects; the fixture's pointers only give tests quick access. Preferences, time scale and the
 * recorded requests are shared by the process, so the constructor and destructor reset them
 * between tests.
 */
#include "tests/game/flow/LevelFixture.h"

#include "app/AllTypes.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace platform;

// The name has to match the component type in the loading template below, and listing the method
// is what lets a LoadLevel message reach it.
DOORSTEP_TYPE_NAMED(leveltest::LoadRecorder, "LoadRecorder") {
  r.Method("LoadLevel", &leveltest::LoadRecorder::LoadLevel);
}
DOORSTEP_REGISTER_AT_START(leveltest::LoadRecorder);

namespace leveltest {

LevelFixture::LevelFixture(LevelOptions options) {
  app::RegisterAllTypes();
  // Keeps the tests off any preferences stored on the machine and starts each one with none.
  PlayerPrefs::OpenInMemory();
  LoadRecorder::requests.clear();
  std::string list = R"({"scenes": [)";
  for (int i = 0; i < options.sceneCount; ++i) {
    std::string path = "scenes/S" + std::to_string(i) + ".json";
    content.Write(path, R"({"objects": []})");
    // Only the first entry goes without a leading comma: two scenes give "scenes/S0.json",
    // "scenes/S1.json" within the brackets.
    list += (i ? ", \"" : "\"") + path + "\"";
  }
  content.Write("build.json", list + "]}");
  content.Write("templates/Loading.json",
                R"({"objects": [{"id": "l", "name": "Loading", "components": [{"type": "LoadRecorder"}]}]})");
  std::string error;
  auto build = BuildList::Load(BuildList::DefaultPath(), error);
  // Thrown because the fatal gtest assertions return from the function and cannot be used in a
  // constructor.
  if (!build) throw std::runtime_error(error);
  scenes = &engine.AddSystem(std::make_unique<SceneSystem>(engine, std::move(*build)));
  // The index has to lie within the list written above.
  if (!scenes->LoadNow(options.sceneIndex)) throw std::runtime_error("cannot load the test scene");

  // Lives to the end of the constructor, so the components are activated only after all the
  // references below are set. Wiring added here must stay within its scope.
  Engine::ActivationBatch batch(engine);
  GameObject& hub = engine.CreateObject("GameManager");
  gm = &hub.AddComponent<GameManager>();
  GameObject& level = engine.CreateObject("LevelManager");
  lm = &level.AddComponent<LevelManager>();
  for (int i = 0; i < options.targets; ++i) {
    GameObject& t = engine.CreateObject("Target" + std::to_string(i), nullptr, false);
    // The targets stand at z 10, 20, 30 and so on, inactive until the level brings them up. The
    // last one serves as the finish, so four targets mean three bells.
    t.transform().SetPosition({0, 0, 10.0f * static_cast<float>(i + 1)});
    targets.push_back(&t);
    lm->targets.emplace_back(&t.transform());
  }
  GameObject& arrowObject = engine.CreateObject("Arrow", nullptr, false);
  arrow = &arrowObject.AddComponent<DirectionalArrowScript>();
  GameObject& playerObject = engine.CreateObject("Player");
  playerObject.SetTag("Player");
  player = &playerObject.AddComponent<vThirdPersonAnimator>();

  GameObject& canvas = engine.CreateObject("Canvas");
  cm = &canvas.AddComponent<CanvasManager>();
  hud = &engine.CreateObject("HUD", &canvas);
  bellText = &engine.CreateObject("BellStats", hud).AddComponent<Text>();
  GameObject& boxObject = engine.CreateObject("MassageBox", hud);
  box = &boxObject.AddComponent<MassageBox>();
  // Inactive, so no message counts as shown until the box brings one up.
  messageText = &engine.CreateObject("MassageText", &boxObject, false).AddComponent<Text>();
  box->massageText = messageText;
  completedPopup = &engine.CreateObject("LevelCompleted", &canvas, false);
  failedPopup = &engine.CreateObject("LevelFailed", &canvas, false);
  pausePopup = &engine.CreateObject("PausePopUp", &canvas, false);

  gm->LM = lm;
  gm->playerAnimator = player;
  gm->directionalArrow = arrow;
  cm->massageBox = box;
  cm->HUD = hud;
  cm->bellStatsText = bellText;
  // Added to inactive popups, so they do not come to life until a popup is shown.
  cm->levelCompleted = &completedPopup->AddComponent<LevelCompleted>();
  cm->levelFailed = &failedPopup->AddComponent<LevelFailed>();
  pause = &pausePopup->AddComponent<PausePopUp>();
  cm->pausePopUp = pause;

  GameObject& heat = engine.CreateObject("HeatBar", hud);
  heatBar = &heat;
  policeBar = &engine.CreateObject("PoliceBar", hud, false);
  heatImage = &engine.CreateObject("HeatFill", &heat).AddComponent<Image>();
  heatImage->type = Image::Type::Filled;
  heatImage->SetFillAmount(0.0f);
  heatGroup = &heat.AddComponent<CanvasGroup>();
  progress = &heat.AddComponent<LevelProgress>();
  progress->heatBar = &heat;
  progress->policeBar = policeBar;
  progress->progressBar = heatImage;
  progress->canvasGroup = heatGroup;
  cm->levelProgress = progress;
  // Inactive until a full heat bar calls the police; tests read its active state to see whether
  // that happened.
  police = &engine.CreateObject("PoliceManager", nullptr, false);
  gm->policeManager = police;
}

// Runs before the members are destroyed, so the engine and its objects still exist here. A test
// that paused the game would otherwise leave time stopped for the next one.
LevelFixture::~LevelFixture() {
  Time::SetTimeScale(1.0f);
  PlayerPrefs::Close();
}

// Needs the exact text and every parent active: a message under a hidden HUD does not count as
// shown.
bool LevelFixture::MessageShown(const std::string& text) const {
  return messageText->gameObject().activeInHierarchy() && messageText->text() == text;
}

}  // namespace leveltest
