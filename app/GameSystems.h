#pragma once
// The one assembly of the game's engine systems in frame order: the game, the level check, the
// tests and the benchmarks all run the engine this builds, so none of them runs another game.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/net/HttpTransport.h"
#include "platform/scene/BuildList.h"

namespace platform {
class Engine;
class Window;
class WindowBackend;
}  // namespace platform

namespace app {

struct GameSystemsOptions {
  /// Draws into this window and plays through the sound device, both made by the backend of the
  /// window libraries; none: a headless run.
  platform::Window* window = nullptr;
  const platform::WindowBackend* backend = nullptr;
  /// Scripted input (--input); empty: none.
  std::string inputFile{};
  /// The game plays itself (--autopilot); its input is also written to record when given.
  bool autopilot = false;
  std::unique_ptr<std::ostream> record{};
  /// Objects whose position and facing go into the trace (--watch).
  std::vector<std::string> watch{};
  /// Scene loading by build index; none when the caller builds its one scene itself.
  std::optional<platform::BuildList> buildList{};
  /// What the net layer's downloads go through; none: libcurl. Tests script replies here.
  std::unique_ptr<platform::HttpTransport> transport{};
};

/// Adds every system of a run to an engine that has none yet, in the order the frame calls them.
/// False with one line in error when a file it was given (the input script) is missing or malformed.
bool InstallGameSystems(platform::Engine& engine, GameSystemsOptions options, std::string& error);

}  // namespace app
