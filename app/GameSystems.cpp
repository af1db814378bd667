#include "app/GameSystems.h"

#include "app/WatchSystem.h"
#include "app/autopilot/Autopilot.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/NetSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/WindowBackend.h"
#include "platform/scene/SceneSystem.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/UISystem.h"

namespace platform {
class RenderSystem;  // drawn by the window libraries; only its name is needed here
}  // namespace platform

namespace app {

bool InstallGameSystems(platform::Engine& engine, GameSystemsOptions options, std::string& error) {
  if (options.window && !options.backend) {
    error = "a window run needs the backend of the window libraries";
    return false;
  }
  // Input comes first so that UI presses see this frame's input; the SDKs' results follow it, and
  // a full-screen ad takes Esc and the presses behind it before the UI and the level see them; the
  // autopilot queues its input for the next frame's InputSystem; scene replacement comes last, at
  // the very end of the frame.
  engine.AddSystem(std::make_unique<platform::InputSystem>());
  engine.AddSystem(std::make_unique<platform::SdkSystem>(engine));
  engine.AddSystem(std::make_unique<platform::UISystem>());
  if (!options.inputFile.empty() && !platform::InputSystem::InstallScript(engine, options.inputFile, error))
    return false;
  if (options.autopilot) engine.AddSystem(std::make_unique<Autopilot>(engine, std::move(options.record)));
  // Downloads finish at step 1 too; a window run never waits for one, a headless run always does.
  engine.AddSystem(std::make_unique<platform::NetSystem>(
      platform::NetOptions{.headless = options.window == nullptr, .transport = std::move(options.transport)}));
  engine.AddSystem(std::make_unique<platform::PhysicsSystem>());
  engine.AddSystem(std::make_unique<platform::AnimatorSystem>());
  engine.AddSystem(std::make_unique<platform::AudioSystem>(
      platform::AudioSettings{.openDevice = options.window ? options.backend->soundDevice() : nullptr}));
  if (options.window) engine.AddSystemAs<platform::RenderSystem>(options.backend->MakeRenderSystem(*options.window));
  if (!options.watch.empty()) engine.AddSystem(std::make_unique<WatchSystem>(engine, std::move(options.watch)));
  if (options.buildList)
    engine.AddSystem(std::make_unique<platform::SceneSystem>(engine, std::move(*options.buildList)));
  return true;
}

}  // namespace app
