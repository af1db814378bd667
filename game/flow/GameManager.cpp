/*
 * Drives a level through its states and runs the action that belongs to each. Awake publishes the
 * instance in GM, Start enters InitState, and InitState works out the level number, sets up
 * LevelManager and the canvas, then moves on to Start. Other code writes gameState through the
 * GameStateManager overloads, which dispatch at once or after a delay. A delayed dispatch acts on
 * the state it finds when it runs, not on the one that was current when it was scheduled.
 */
#include "game/flow/GameManager.h"

#include <cstdio>

#include "game/flow/Constant.h"
#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/LevelManager.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/watchers/AudioClips.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/LevelCompleted.h"
#include "game/ui/LevelFailed.h"
#include "game/ui/PausePopUp.h"
#include "game/ui/FadeEffect.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/system/Trace.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FBAnalytics.h"
#include "services/analytics/InitFireBase.h"

using platform::GameObject;

DOORSTEP_ENUM(GameManager::GameState) {
  e.Value("None", GameManager::GameState::None)
      .Value("InitState", GameManager::GameState::InitState)
      .Value("Start", GameManager::GameState::Start)
      .Value("LevelCompleted", GameManager::GameState::LevelCompleted)
      .Value("LevelFailed", GameManager::GameState::LevelFailed)
      .Value("PauseState", GameManager::GameState::PauseState)
      .Value("ResumeGame", GameManager::GameState::ResumeGame);
}

// The cast picks the overload without arguments. It is registered under the same name that the
// delayed overloads pass to Invoke, so renaming one means renaming the other.
DOORSTEP_TYPE(GameManager) {
  r.Field("playerAnimator", &GameManager::playerAnimator)
      .Field("LM", &GameManager::LM)
      .Field("directionalArrow", &GameManager::directionalArrow)
      .Field("policeManager", &GameManager::policeManager)
      .Field("audioClips", &GameManager::audioClips)
      .Required()
      .Method("GameStateManager", static_cast<void (GameManager::*)()>(&GameManager::GameStateManager))
      .Method("InitState", &GameManager::InitState)
      .Method("LevelCompleted", &GameManager::LevelCompleted)
      .Method("LevelFailed", &GameManager::LevelFailed)
      .Method("GamePause", &GameManager::GamePause);
}

// The old value is kept before the write so that the trace can show both. Writing the same state
// again is traced too.
GameManager::StateField& GameManager::StateField::operator=(GameState state) {
  const GameState old = value_;
  value_ = state;
  platform::Trace::Emit("state", {{"old", StateName(old)}, {"new", StateName(state)}});
  return *this;
}

const char* GameManager::StateName(GameState state) {
  switch (state) {
    case GameState::None: return "None";
    case GameState::InitState: return "InitState";
    case GameState::Start: return "Start";
    case GameState::LevelCompleted: return "LevelCompleted";
    case GameState::LevelFailed: return "LevelFailed";
    case GameState::PauseState: return "PauseState";
    case GameState::ResumeGame: return "ResumeGame";
  }
  // Reached only by a value outside the enumeration, for example one made by a cast.
  return "Unknown";
}

std::string GameManager::LevelText(int level) {
  // Sixteen characters hold any 32-bit int with its sign and terminator, so the text is not cut
  // off.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", level);
  return buffer;
}

void GameManager::Awake() { GM = this; }

void GameManager::OnDestroy() {
  // Cleared only while it still points here; if another GameManager has already taken over GM, its
  // entry must survive this one's end.
  if (GM.get() == this) GM = nullptr;
}

void GameManager::Start() {
  gameState = GameState::InitState;
  GameStateManager();
}

// The cast goes through StateField's conversion operator, since a switch needs the plain
// enumeration.
void GameManager::GameStateManager() {
  switch (static_cast<GameState>(gameState)) {
    case GameState::InitState: InitState(); break;
    case GameState::LevelCompleted: LevelCompleted(); break;
    case GameState::LevelFailed: LevelFailed(); break;
    case GameState::PauseState: GamePause(); break;
    default: break;  // None, Start, ResumeGame and unknown values have no action
  }
}

void GameManager::GameStateManager(GameState state) {
  gameState = state;
  GameStateManager();
}

// Code that tests gameState sees the new state during the delay, although its screen is not open
// yet. FinishPoint relies on this to shut out late sightings.
void GameManager::GameStateManager(GameState state, float delay) {
  gameState = state;
  Invoke("GameStateManager", delay);
}

// For callers that have already written the state, as LevelManager does when it claims a
// detection.
void GameManager::GameStateManager(float delay) { Invoke("GameStateManager", delay); }

// The order matters: the level number is set before the canvas is initialised and the events are
// sent, and LevelManager is set up while the state is still InitState.
void GameManager::InitState() {
  const int sceneCount = platform::SceneManager::sceneCountInBuildSettings();
  const int index = platform::SceneManager::activeSceneBuildIndex();
  // A level scene knows its own number; the stored level only decides where the menu's Ready goes.
  // Otherwise a Restart of a won level would play and save it under the next level's number.
  if (index >= 2 && index <= sceneCount - 2)
    currentLevel = index - 1;
  else
    currentLevel = platform::PlayerPrefs::GetInt(Constant::CurrentLevel, 1);
  // Matches the index range above: with 13 scenes, indices 2 to 11 are levels 1 to 10, and
  // totalLevel is 10.
  totalLevel = sceneCount - 3;

  CanvasManager* cm = CanvasManager::CM.get();
  if (cm && cm->fadeEffect) cm->fadeEffect->FadeOut();
  if (LM) LM->InitLevelManager();
  if (cm) cm->InitCanvasManager();
  // Start has no action of its own, so this only writes the state and returns here. From now on
  // detections and the exit count.
  GameStateManager(GameState::Start);
  InitFireBase::FireBaseEvent("LevelStarted", "LevelNumber", LevelText(currentLevel));
  AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::Started, LevelText(currentLevel));
  FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Start, currentLevel);
}

// Runs as the dispatched action, so the state is normally LevelCompleted already; calling it
// directly would show the screen and send the events without changing the state.
void GameManager::LevelCompleted() {
  CanvasManager* cm = CanvasManager::CM.get();
  if (cm) {
    if (cm->levelCompleted) cm->levelCompleted->gameObject().SetActive(true);
    if (cm->HUD) cm->HUD->SetActive(false);
  }
  InitFireBase::FireBaseEvent("LevelCompleted", "LevelNumber", LevelText(currentLevel));
  AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::Completed, LevelText(currentLevel));
  FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Complete, currentLevel);
  if (AdsManager* ads = AdsManager::AdsM.get()) ads->ShowInterstitial();
}

// Reached a second after LevelManager claims a detection, which leaves time for the player's and
// resident's poses before the screen covers them.
void GameManager::LevelFailed() {
  CanvasManager* cm = CanvasManager::CM.get();
  if (cm) {
    if (cm->levelFailed) cm->levelFailed->gameObject().SetActive(true);
    if (cm->HUD) cm->HUD->SetActive(false);
  }
  InitFireBase::FireBaseEvent("LevelFailed", "LevelNumber", LevelText(currentLevel));
  AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::Failed, LevelText(currentLevel));
  FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Fail, currentLevel);
  if (AdsManager* ads = AdsManager::AdsM.get()) ads->ShowInterstitial();
}

void GameManager::GamePause() {
  // A zero time scale also holds back pending delayed dispatches, because their delay counts
  // scaled seconds. Nothing in this class sets the scale back.
  platform::Time::SetTimeScale(0.0f);
  CanvasManager* cm = CanvasManager::CM.get();
  if (cm) {
    if (cm->pausePopUp) cm->pausePopUp->gameObject().SetActive(true);
    if (cm->HUD) cm->HUD->SetActive(false);
  }
  // Every pause asks for an interstitial.
  if (AdsManager* ads = AdsManager::AdsM.get()) ads->ShowInterstitial();
}
