#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"
#include "platform/render/gl/SceneRenderer.h"

namespace platform {

struct RenderSystem::Impl {
  Window& window;
  RenderSettings settings;
  std::weak_ptr<void> context;
  gl::SceneRenderer scene;
  std::vector<gl::SceneRenderer::Item> extra;
  bool ready = false;
  bool warnedNoCamera = false;

  Impl(Window& w, RenderSettings s) : window(w), settings(s), context(w.contextAlive()) {}
};

RenderSystem::RenderSystem(Window& window, RenderSettings settings)
    : impl_(std::make_unique<Impl>(window, settings)) {
  std::string error;
  impl_->ready = impl_->scene.Init(error);
  if (!impl_->ready) Log::Error("render: " + error);
}

RenderSystem::~RenderSystem() {
  // Without a context the GL names died with it.
  if (impl_->context.expired()) impl_->scene.meshes().Abandon();
}

bool RenderSystem::ready() const { return impl_->ready; }
RenderSettings& RenderSystem::settings() { return impl_->settings; }

void RenderSystem::Draw() {
  if (!impl_->ready || impl_->context.expired()) return;
  Window& w = impl_->window;
  w.BeginFrame();
  const int width = w.pixelWidth(), height = w.pixelHeight();
  Camera* camera = Camera::main();
  if (!camera && !Camera::All().empty()) camera = Camera::All().front();
  if (camera) {
    impl_->warnedNoCamera = false;
    const gl::SceneLighting lighting{impl_->settings.skyAmbient, impl_->settings.groundAmbient};
    impl_->extra.clear();
    impl_->scene.Draw(*camera, width, height, lighting, impl_->extra);
  } else {
    if (!impl_->warnedNoCamera) Log::Warning("render: the scene has no camera; nothing to draw");
    impl_->warnedNoCamera = true;
    impl_->scene.Clear(impl_->settings.emptyColor);
  }
}

RenderStats RenderSystem::stats() const {
  const auto& s = impl_->scene.stats();
  return {s.drawCalls, s.opaque, s.transparent, s.lights, impl_->scene.meshes().uploads(),
          static_cast<int>(impl_->scene.meshes().size())};
}

}  // namespace platform
