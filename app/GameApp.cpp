#include "app/GameApp.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "app/AllTypes.h"
#include "app/GameSystems.h"
#include "app/autopilot/Autopilot.h"
#include "app/WatchSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneSystem.h"
#include "platform/system/Application.h"
#include "platform/system/Files.h"
#include "platform/system/Trace.h"
#include "platform/core/Printable.h"
#include "platform/system/TraceValue.h"
#include "platform/render/WindowBackend.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace app {
namespace {

int Fail(const std::string& line) {
  // Paths and names in the line come from outside: no control character reaches the terminal.
  std::fprintf(stderr, "doorstep: %s\n", platform::Printable(line).c_str());
  return 1;
}

}  // namespace

GameApp::GameApp(RunOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() { ShutDown(); }

bool GameApp::SetUpPlatform() {
  using platform::Application;
  Application::SetHeadless(options_.headless);
  if (!options_.platform.empty())
    if (auto p = platform::ParseRuntimePlatform(options_.platform)) Application::SetPlatform(*p);
  Application::SetPersistentDataPath(options_.dataDir);
  platform::Assets::SetRoot(options_.contentDir);
  std::vector<platform::SettingOverride> settings;
  for (const std::string& text : options_.settings) {
    platform::SettingOverride parsed;
    std::string error;
    // Checked by the command line already.
    if (platform::Resources::ParseSetting(text, parsed, error)) settings.push_back(std::move(parsed));
  }
  platform::Resources::SetOverrides(std::move(settings));
  if (!options_.traceFile.empty()) {
    if (!platform::Trace::Open(options_.traceFile)) return false;
    // A trace reads like a transcript of what the player saw.
    platform::Text::SetChangeObserver([](const platform::Text& text) {
      if (text.text().empty()) return;  // nothing the player can read
      platform::Trace::Emit("text", {{"object", text.name()}, {"text", text.text()}});
    });
  }
  platform::PlayerPrefs::OpenDefault();
  return true;
}

bool GameApp::InstallSystems(platform::Engine& engine) {
  std::string error;
  auto buildList = platform::BuildList::Load(platform::BuildList::DefaultPath(), error);
  if (!buildList) {
    Fail(error);
    return false;
  }
  GameSystemsOptions systems{.window = window_.get(),
                             .backend = backend_,
                             .inputFile = options_.inputFile,
                             .autopilot = options_.autopilot,
                             .record = nullptr,
                             .watch = options_.watch,
                             .buildList = std::move(*buildList)};
  if (options_.autopilot && !options_.recordFile.empty()) {
    auto record = std::make_unique<std::ofstream>(options_.recordFile);
    if (!*record) {
      Fail("cannot write the recording " + options_.recordFile);
      return false;
    }
    systems.record = std::move(record);
  }
  if (!InstallGameSystems(engine, std::move(systems), error)) {
    Fail(error);
    return false;
  }
  return true;
}

void GameApp::RunFrames(platform::Engine& engine) {
  const auto frameTime = static_cast<float>(options_.dt);
  if (options_.frames) {
    engine.RunFrames(*options_.frames, frameTime);
  } else if (options_.seconds) {
    engine.RunSeconds(static_cast<float>(*options_.seconds), frameTime);
  } else {
    platform::Log::Info("doorstep: no --frames or --seconds given; running one frame");
    engine.RunFrames(1, frameTime);
  }
}

int GameApp::Run() {
  if (!platform::Files::Exists(options_.contentDir))
    return Fail("the content folder " + options_.contentDir + " does not exist");
  if (!options_.headless) {
    std::string error;
    backend_ = platform::WindowBackend::Load(error);
    if (!backend_) return Fail(error);
    platform::WindowSettings settings;
    settings.width = options_.window[0];
    settings.height = options_.window[1];
    // The default size fits itself to a smaller display; a size the player asked for is kept or refused.
    settings.shrinkToDisplay = !options_.windowGiven;
    platform::WindowFailure failure = platform::WindowFailure::None;
    window_ = backend_->OpenWindow(settings, error, &failure);
    if (!window_) {
      if (failure == platform::WindowFailure::LargerThanDisplay) {
        Fail("--window: " + error);
        return kUsageError;
      }
      Fail(error);
      return 2;
    }
  } else if (!options_.screenshot.empty()) {
    return Fail("--screenshot needs the window: run without --headless (under xvfb-run where there is no display)");
  }
  RegisterAllTypes();  // the settings resources are declared with their records
  if (!SetUpPlatform()) return 1;
  // Headless runs lay out their UI for the screen they were told of; a window reports its own.
  if (!window_) platform::Screen::SetSize(options_.window[0], options_.window[1]);

  engine_ = std::make_unique<platform::Engine>(platform::EngineSettings{options_.seed});
  if (!InstallSystems(*engine_)) return 1;
  auto* scenes = engine_->GetSystem<platform::SceneSystem>();
  // The loader has already logged the file, the place and the reason.
  if (!scenes->LoadNow(options_.scene)) return 1;

  int rc = 0;
  if (window_)
    rc = backend_->RunLoop(*engine_, *window_,
                           {options_.frames, options_.seconds, options_.screenshot,
                            options_.dtGiven ? std::optional<float>(static_cast<float>(options_.dt)) : std::nullopt});
  else
    RunFrames(*engine_);
  if (auto* watch = engine_->GetSystem<WatchSystem>()) watch->ReportNeverSeen();
  const auto* autopilot = engine_->GetSystem<Autopilot>();
  const bool recordFailed = autopilot && autopilot->recordFailed();
  ShutDown();
  // A run that was asked for a trace and could not write all of it has not done its job.
  if (const std::string error = platform::Trace::WriteError(); !error.empty()) return Fail(error);
  if (recordFailed) return Fail("the recording " + options_.recordFile + " could not be written in full");
  return rc;
}

void GameApp::ShutDown() {
  // Objects go (with their OnDestroy lines in the trace) before the trace and the store close.
  engine_.reset();
  window_.reset();
  platform::Text::SetChangeObserver(nullptr);
  platform::Trace::Close();
  platform::PlayerPrefs::Close();
}

}  // namespace app
