#pragma once
// A hidden window, an engine and its render system, for tests that look at drawn pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace render_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class RenderFixture : public testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    platform::WindowSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.visible = false;
    s.vsync = false;
    std::string error;
    window = platform::Window::Create(s, error);
    if (!window) GTEST_SKIP() << "no display for the window tests (" << error << ")";
    FreshEngine();
    ASSERT_TRUE(render->ready());
  }
  /// An empty world drawn by a new render system, for each case of a table.
  void FreshEngine() {
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    render = &engine->AddSystem(std::make_unique<platform::RenderSystem>(*window));
  }
  void TearDown() override {
    engine.reset();  // GL objects go while the context is still there
    window.reset();
  }

  platform::Camera& AddCamera(const platform::Vector3& at, const platform::Vector3& lookAt) {
    platform::GameObject& o = engine->CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition(at);
    o.transform().LookAt(lookAt);
    return o.AddComponent<platform::Camera>();
  }
  platform::MeshRenderer& AddPrimitive(const char* name, platform::PrimitiveType type, const platform::Vector3& at,
                                       platform::Color color) {
    platform::GameObject& o = engine->CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<platform::MeshFilter>().primitive = type;
    auto& r = o.AddComponent<platform::MeshRenderer>();
    r.sharedMaterial = std::make_shared<platform::Material>(color, color.a < 1.0f);
    return r;
  }
  void AddSun() {
    platform::GameObject& o = engine->CreateObject("Sun");
    o.transform().SetRotation(platform::Quat::Euler(50, 30, 0));
    o.AddComponent<platform::Light>().type = platform::LightType::Directional;
  }

  /// Draws one frame and reads it back.
  platform::FrameImage DrawFrame() {
    engine->Frame(1.0f / 60.0f);
    return window->ReadFrame();
  }
  static Rgb At(const platform::FrameImage& f, int x, int y) {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x)) * 3;
    return {f.rgb[i], f.rgb[i + 1], f.rgb[i + 2]};
  }
  /// The pixel where a world point lands through the main camera (top-left origin).
  Rgb AtWorld(const platform::FrameImage& f, const platform::Vector3& p) {
    const platform::Vector3 v = platform::Camera::main()->WorldToViewportPoint(p, float(f.width) / float(f.height));
    const int x = std::clamp(static_cast<int>(v.x * static_cast<float>(f.width)), 0, f.width - 1);
    const int y = std::clamp(static_cast<int>((1.0f - v.y) * static_cast<float>(f.height)), 0, f.height - 1);
    return At(f, x, y);
  }

  std::unique_ptr<platform::Window> window;  // declared first: outlives the engine
  std::unique_ptr<platform::Engine> engine;
  platform::RenderSystem* render = nullptr;
};

}  // namespace render_test
