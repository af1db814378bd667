/*
 * Adapts the WindowBackend interface to the Window, RenderSystem, WindowLoop and MixerDevice
 * classes linked in here. The backend holds no state of its own: its overrides forward to those
 * classes, and callers reach it through one shared const instance.
 */
#include "platform/audio/MixerDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowBackend.h"

namespace platform {
namespace {

class SdlWindowBackend final : public WindowBackend {
 public:
  std::shared_ptr<Window> OpenWindow(const WindowSettings& settings, std::string& error,
                                     WindowFailure* failure) const override {
    return Window::Create(settings, error, failure);
  }
  std::unique_ptr<EngineSystem> MakeRenderSystem(Window& window) const override {
    return std::make_unique<RenderSystem>(window);
  }
  int RunLoop(Engine& engine, Window& window, const WindowLoop::Limits& limits) const override {
    return WindowLoop::Run(engine, window, limits);
  }
  SoundDeviceOpener soundDevice() const override { return &MixerDevice::Open; }
};

}  // namespace

// The static is built on the first call and lives until exit, so callers may keep the reference.
const WindowBackend& LinkedWindowBackend() {
  static const SdlWindowBackend backend;
  return backend;
}

}  // namespace platform
