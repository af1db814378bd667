/*
 * Draws one frame: the scene through the main camera, then the UI, then an optional line of
 * statistics. The constructor builds both renderers, and Draw does nothing unless both succeeded
 * and the window's GL context still lives. Character figures are turned into plain mesh items each
 * frame and passed to the scene renderer beside the camera.
 */
#include "platform/render/RenderSystem.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/Window.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/gl/UiRenderer.h"

namespace platform {

namespace {
constexpr float kStatsSmoothing = 0.1f;  // the overlay's running average follows this fast
}

struct RenderSystem::Impl {
  Window& window;
  RenderSettings settings;
  // Expires when the window's state is destroyed, which is how Draw and the destructor learn that
  // the GL objects are gone.
  std::weak_ptr<void> context;
  gl::SceneRenderer scene;
  gl::UiRenderer ui;
  std::vector<gl::SceneRenderer::Item> extra;
  bool ready = false;
  bool warnedNoCamera = false;
  float averageFrame = 1.0f / 60.0f;

  // The UI reads its font path from the settings member, so settings must stay declared above ui.
  Impl(Window& w, RenderSettings s) : window(w), settings(s), context(w.contextAlive()), ui(settings.fontPath) {}

  // Every live figure's parts as opaque primitives in world space.
  void CollectFigures() {
    extra.clear();
    for (const CharacterFigure* f : CharacterFigure::All()) {
      const Matrix4 world = f->transform().localToWorldMatrix();
      for (const auto& part : f->Pose()) {
        gl::SceneRenderer::Item item;
        item.mesh = Mesh::Primitive(part.type).get();
        item.model = world * part.local;
        item.color = part.color;
        item.owner = &f->transform();
        if (item.mesh) extra.push_back(item);
      }
    }
  }

  void DrawStats(int width) {
    // Moves a tenth of the way to the newest frame: from 16 ms, a 26 ms frame gives 17 ms.
    averageFrame += (window.frameTime() - averageFrame) * kStatsSmoothing;
    const auto& s = scene.stats();
    char line[160];
    std::snprintf(line, sizeof line, "%.0f fps  %.2f ms  %d draws  %d lights", 1.0 / std::max(averageFrame, 1e-6f),
                  averageFrame * 1000.0, s.drawCalls, s.lights);
    // A 1920 pixel wide frame gets 24 pixel text; below 960 it stays at 12.
    const int size = std::max(12, width / 80);
    ui.DrawLabel(line, 8, 8, size, Color{1, 1, 1, 1}, Color{0, 0, 0, 0.55f});
  }
};

RenderSystem::RenderSystem(Window& window, RenderSettings settings)
    : impl_(std::make_unique<Impl>(window, std::move(settings))) {
  std::string error;
  // The UI is not initialised when the scene fails, so the logged error is the scene's.
  impl_->ready = impl_->scene.Init(error) && impl_->ui.Init(error);
  if (!impl_->ready) Log::Error("render: " + error);
}

RenderSystem::~RenderSystem() {
  // Without a context the GL names died with it.
  if (impl_->context.expired()) {
    impl_->scene.Abandon();
    impl_->ui.Abandon();
  }
}

bool RenderSystem::ready() const { return impl_->ready; }
RenderSettings& RenderSystem::settings() { return impl_->settings; }

void RenderSystem::Draw() {
  if (!impl_->ready || impl_->context.expired()) return;
  Window& w = impl_->window;
  w.BeginFrame();
  const int width = w.pixelWidth(), height = w.pixelHeight();
  Camera* camera = Camera::main();
  // Without a main camera the first live one is used.
  if (!camera && !Camera::All().empty()) camera = Camera::All().front();
  if (camera) {
    impl_->warnedNoCamera = false;
    const gl::SceneLighting lighting{impl_->settings.skyAmbient, impl_->settings.groundAmbient};
    impl_->CollectFigures();
    impl_->scene.Draw(*camera, width, height, lighting, impl_->extra);
  } else {
    // Logged once per spell without a camera; the flag is cleared as soon as one is found.
    if (!impl_->warnedNoCamera) Log::Debug("render: the scene has no camera; nothing to draw");
    impl_->warnedNoCamera = true;
    impl_->scene.Clear(impl_->settings.emptyColor);
  }
  if (Engine::Exists()) impl_->ui.Draw(Engine::Current(), width, height);
  if (w.showStats()) impl_->DrawStats(width);
  // Comes after the statistics because they are drawn through the same UI renderer.
  impl_->ui.EndFrame();
}

RenderStats RenderSystem::stats() const {
  const auto& s = impl_->scene.stats();
  RenderStats out;
  out.drawCalls = s.drawCalls;
  out.opaque = s.opaque;
  out.transparent = s.transparent;
  out.lights = s.lights;
  out.culled = s.culled;
  out.seeThrough = s.seeThrough;
  out.hazardEdges = s.hazardEdges;
  out.uiQuads = impl_->ui.quadsDrawn();
  out.meshUploads = impl_->scene.meshes().uploads();
  out.cachedMeshes = static_cast<int>(impl_->scene.meshes().size());
  out.textRenders = impl_->ui.texts().renders();
  return out;
}

}  // namespace platform
