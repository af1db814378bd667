#pragma once
// The window-mode frame loop: events, a frame by the real (or a fixed) frame time, drawing, presenting, a last
// screenshot.
#include <optional>
#include <string>

namespace platform {

class Engine;
class Window;

class WindowLoop {
 public:
  struct Limits {
    std::optional<int> frames;      // stop after this many frames
    std::optional<double> seconds;  // or after this much real frame time
    std::string screenshot;         // PNG of the last frame drawn; empty for none
    /// Each frame advances the game by exactly this, whatever the real frame time, so a window
    /// run repeats a headless one frame for frame (screenshots of a given moment).
    std::optional<float> fixedFrameTime;
  };

  /// Runs until the window closes or a limit is reached. The engine must already hold a
  /// RenderSystem on this window. 0 when done, 1 when the screenshot could not be written
  /// (the reason is logged).
  static int Run(Engine& engine, Window& window, const Limits& limits);
};

}  // namespace platform
