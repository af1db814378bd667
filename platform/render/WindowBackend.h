#pragma once
// The window libraries behind one interface: SDL2's window and events, OpenGL drawing, the
// SDL2_mixer sound device, fonts and image decoding. They live in a module of their own that a
// window run loads when it opens its window, so a headless run loads none of them.
#include <memory>
#include <string>

#include "platform/audio/SoundDevice.h"
#include "platform/render/Window.h"
#include "platform/render/WindowLoop.h"

namespace platform {

class Engine;
class EngineSystem;

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  /// Opens the window and its GL context; nullptr with a one-line reason (Window::Create). The
  /// window is freed by the backend's own code, however long the caller keeps it.
  virtual std::shared_ptr<Window> OpenWindow(const WindowSettings& settings, std::string& error,
                                             WindowFailure* failure = nullptr) const = 0;
  /// The system that draws the scene and the UI into that window: a RenderSystem, whose class
  /// (and type information) only the window libraries' side knows, so the program adds it with
  /// Engine::AddSystemAs<RenderSystem>.
  virtual std::unique_ptr<EngineSystem> MakeRenderSystem(Window& window) const = 0;
  /// The window's frame loop (WindowLoop::Run).
  virtual int RunLoop(Engine& engine, Window& window, const WindowLoop::Limits& limits) const = 0;
  /// Opens the sound device (MixerDevice::Open).
  virtual SoundDeviceOpener soundDevice() const = 0;

  /// The window module beside this program (kModuleName), loaded on the first call and kept for
  /// the rest of the run; nullptr with a one-line reason when it cannot be loaded.
  static const WindowBackend* Load(std::string& error);
  static constexpr const char* kModuleName = "libdoorstep_window.so";
  /// The module's one entry point: returns its backend.
  static constexpr const char* kEntryPoint = "DoorstepWindowBackend";
};

/// The backend of the window libraries linked into this program (platform_window: the window
/// module itself, tests and benchmarks that open windows).
const WindowBackend& LinkedWindowBackend();

}  // namespace platform
