/*
 * Runs one pass per frame: pump events, advance the engine, pace, present, until the window closes
 * or a limit is met. When a screenshot is wanted, the pass that meets a limit leaves before
 * presenting, and the frame is shown after the save.
 */
#include "platform/render/WindowLoop.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/system/Application.h"

namespace platform {

int WindowLoop::Run(Engine& engine, Window& window, const Limits& limits) {
  long long frame = 0;
  double elapsed = 0.0;
  auto done = [&] {
    // Whichever limit is met first ends the run; a frame limit of 0 ends it before any frame.
    if (limits.frames && frame >= *limits.frames) return true;
    return limits.seconds && elapsed >= *limits.seconds;
  };
  while (!done() && window.PumpEvents()) {
    const float dt = limits.fixedFrameTime ? *limits.fixedFrameTime : window.frameTime();
    engine.Frame(dt);
    ++frame;
    // Sums the step given to the engine: with a fixed 0.5 and a limit of 2 seconds, four frames
    // run.
    elapsed += dt;
    // The screenshot is read from the frame target before the swap.
    if (done() && !limits.screenshot.empty()) break;
    window.PaceTo(Application::targetFrameRate());
    window.Present();
  }
  int result = 0;
  if (!limits.screenshot.empty()) {
    std::string error;
    if (frame == 0) {
      Log::Error("screenshot: " + limits.screenshot + ": no frame was drawn");
      result = 1;
    } else if (!window.SaveScreenshot(limits.screenshot, error)) {
      Log::Error("screenshot: " + error);
      result = 1;
    } else {
      Log::Info("screenshot: wrote " + limits.screenshot);
    }
    if (frame > 0) window.Present();
  }
  return result;
}

}  // namespace platform
