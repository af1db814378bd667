#include "app/RunOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string>

namespace app {

void DefineOptions(CLI::App& cli, RunOptions& o) {
  cli.add_flag("--headless", o.headless, "Run with no window and no sound device, at a fixed frame time");
  cli.add_option("--content", o.contentDir, "Content folder: build.json, scenes, templates, resources")
      ->capture_default_str();
  cli.add_option("--scene", o.scene, "Build index of the scene to start in")->check(CLI::NonNegativeNumber);
  auto* frames = cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", o.seconds, "Stop after this many seconds of frame time")
      ->check(CLI::NonNegativeNumber)
      ->excludes(frames);
  cli.add_option("--dt", o.dt, "Frame time of a headless run in seconds")->check(CLI::Range(1e-4, 1.0 / 3.0));
  cli.add_option("--seed", o.seed, "Seed of the game's random source");
  cli.add_option("--data-dir", o.dataDir, "Persistent data folder (default: $XDG_DATA_HOME/doorstep)");
  cli.add_option("--trace", o.traceFile, "Write one JSON object per line for every log line and game event");
  cli.add_option("--platform", o.platform, "Platform the game reports: desktop, android or ios")
      ->check(CLI::IsMember({"desktop", "android", "ios"}, CLI::ignore_case));
  cli.add_option("--input", o.inputFile,
                 "Scripted input: one JSON object per line with a time and a joystick value, button press or key");
  cli.add_option("--watch", o.watch, "Trace this object's position and facing every 0.25 s (repeatable)");
  cli.add_option("--screenshot", o.screenshot, "Window mode: write a PNG of the last frame");
  cli.add_option_function<std::string>(
         "--window",
         [&o](const std::string& text) {
           // "WxH", each side 64..16384 pixels.
           const auto x = text.find('x');
           int w = 0;
           int h = 0;
           const char* end = text.data() + text.size();
           const bool ok = x != std::string::npos &&
                           std::from_chars(text.data(), text.data() + x, w).ptr == text.data() + x &&
                           std::from_chars(text.data() + x + 1, end, h).ptr == end && x > 0 && x + 1 < text.size() &&
                           w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
           if (!ok) throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT (64..16384 each), got '" + text + "'");
           o.window = {w, h};
         },
         "Window size, or the screen size of a headless run, as WIDTHxHEIGHT")
      ->default_str("1280x720");
}

}  // namespace app
