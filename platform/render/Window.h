#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context, its events, frame target and screenshots.
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// A frame read back from the GPU: RGB bytes, top row first.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

struct WindowSettings {
  std::string title = "Doorstep";
  /// Size in screen units; the drawable may hold more pixels on high-DPI screens.
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  /// Hidden windows still render (tests, screenshots).
  bool visible = true;
  /// Samples per pixel of the frame target; 1 turns multisampling off.
  int msaaSamples = 4;
  /// A shown window larger than the display: shrunk to fit it, keeping its shape (a default
  /// size), or refused (a size the user asked for).
  bool shrinkToDisplay = true;
};

/// Why Create gave no window.
enum class WindowFailure { None, NoDisplay, LargerThanDisplay, NoOpenGL };

class Window {
 public:
  /// Opens the window and its GL context; nullptr with a one-line reason in error (and its kind in
  /// failure) when there is no display, the size does not fit the display, or there is no OpenGL 3.3.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error,
                                        WindowFailure* failure = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles every pending window event: F11 toggles fullscreen, F3 the frame-time overlay,
  /// resizes update the UI's screen size; input events go to the input system. False once the
  /// window has been asked to close.
  bool PumpEvents();
  /// Shows the frame drawn since the last call and measures the frame time.
  void Present();
  /// Waits until a frame at this rate has passed since the last Present (nothing for 0 or less).
  void PaceTo(int framesPerSecond);
  /// Writes the last frame drawn as a PNG (RGB, top row first); false with a reason in error.
  bool SaveScreenshot(const std::string& path, std::string& error);
  /// The last frame drawn, as SaveScreenshot writes it.
  FrameImage ReadFrame();

  /// Pixels the frame is drawn in (drawable size; larger than the window size on high-DPI screens).
  int pixelWidth() const;
  int pixelHeight() const;
  /// Real seconds between the last two Presents (1/60 before there are two).
  float frameTime() const;
  /// F3 switches the frame-rate line on and off.
  bool showStats() const;
  bool fullscreen() const;
  void SetFullscreen(bool fullscreen);
  /// Changes the window size in screen units (what a user drag does).
  void SetSize(int width, int height);

  /// Binds the frame target, sized to the drawable, for the renderer to draw into.
  void BeginFrame();
  /// Number of frames presented so far.
  long long presentedFrames() const;
  /// Expires when the GL context is gone (GL objects then need no deleting).
  std::weak_ptr<void> contextAlive() const;

  struct State;

 private:
  explicit Window(std::unique_ptr<State> state);
  void UpdateScreenSize();
  std::unique_ptr<State> state_;
};

}  // namespace platform
