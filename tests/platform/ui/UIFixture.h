#pragma once
// A headless engine with input and UI systems and one canvas on a 1000 x 500 screen.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UISystem.h"

namespace testing_support {

class UIFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  UIFixture() { platform::Screen::SetSize(1000, 500); }
  ~UIFixture() override { platform::Screen::Reset(); }

  platform::Engine engine;
  platform::InputSystem& input = engine.AddSystem(std::make_unique<platform::InputSystem>());
  platform::UISystem& ui = engine.AddSystem(std::make_unique<platform::UISystem>());
  platform::GameObject& canvasObject = engine.CreateObject("Canvas");
  platform::Canvas& canvas = canvasObject.AddComponent<platform::Canvas>();

  /// A child with a RectTransform spanning [x, x + w) x [y, y + h) of its parent's lower-left.
  platform::GameObject& Box(const std::string& name, float x, float y, float w, float h,
                            platform::GameObject* parent = nullptr) {
    platform::GameObject& o = engine.CreateObject(name, parent ? parent : &canvasObject);
    auto& rt = o.AddComponent<platform::RectTransform>();
    rt.anchorMin = rt.anchorMax = platform::Vector2(0.0f);
    rt.offsetMin = {x, y};
    rt.offsetMax = {x + w, y + h};
    return o;
  }

  void Tap(float x, float y) {
    input.FeedMouseButton(0, true, x, y);
    input.FeedMouseButton(0, false, x, y);
    engine.Frame(kDt);
  }
};

}  // namespace testing_support
