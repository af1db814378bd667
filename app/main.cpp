// doorstep: the game's runner, in a window or headless.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  CLI::App app{"Doorstep: ring every door bell of the street in order, then escape unseen."};
  bool headless = false;
  std::optional<int> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  std::uint64_t seed = 0;
  app.add_flag("--headless", headless, "Run with no window and no sound device, at a fixed frame time");
  auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", seconds, "Stop after this many seconds of frame time")
      ->check(CLI::NonNegativeNumber)
      ->excludes(framesOpt);
  app.add_option("--dt", dt, "Frame time of a headless run in seconds")->check(CLI::Range(1e-4, 1.0 / 3.0));
  app.add_option("--seed", seed, "Seed of the game's random source");
  CLI11_PARSE(app, argc, argv);

  if (!headless) {
    std::fprintf(stderr, "doorstep: the window mode is not built yet; run with --headless\n");
    return 2;
  }

  platform::Engine engine(platform::EngineSettings{seed});
  const auto frameTime = static_cast<float>(dt);
  if (frames) {
    engine.RunFrames(*frames, frameTime);
  } else if (seconds) {
    engine.RunSeconds(static_cast<float>(*seconds), frameTime);
  } else {
    platform::Log::Info("doorstep: no --frames or --seconds given; running one frame");
    engine.RunFrames(1, frameTime);
  }
  return 0;
}
