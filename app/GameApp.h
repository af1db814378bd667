#pragma once
// One run of the game: sets up the platform, builds the engine with its systems, loads the start scene, runs frames.
#include <memory>

#include "app/RunOptions.h"

namespace platform {
class Engine;
class Window;
class WindowBackend;
}  // namespace platform

namespace app {

class GameApp {
 public:
  explicit GameApp(RunOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  /// The process exit code: 0 after a full run, 1 for a missing or malformed file, 2 without a display.
  int Run();

 private:
  bool SetUpPlatform();
  /// Engine systems in the order the frame calls them.
  bool InstallSystems(platform::Engine& engine);
  void RunFrames(platform::Engine& engine);
  void ShutDown();

  RunOptions options_;
  const platform::WindowBackend* backend_ = nullptr;  // window mode only: the window libraries
  std::shared_ptr<platform::Window> window_;          // window mode only; outlives the engine
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace app
