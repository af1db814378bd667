// Cost of walking the UI each frame (the renderer's draw list), of a pointer hit-test, and of
// reading a long replay script.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITree.h"

namespace {

using namespace platform;

// A HUD-like tree: panels of buttons, each with an image and a label.
void BuildHud(Engine& engine, int buttons) {
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>().referenceResolution = {1920, 1080};
  GameObject* panel = nullptr;
  for (int i = 0; i < buttons; ++i) {
    // Button 0 already opens a panel, so the pointer is set before its first use; 25 buttons make
    // 3 panels.
    if (i % 10 == 0) {
      panel = &engine.CreateObject("Panel", &canvas);
      panel->AddComponent<RectTransform>().Stretch();
    }
    GameObject& b = engine.CreateObject("Button" + std::to_string(i), panel);
    auto& rt = b.AddComponent<RectTransform>();
    // Scatters the buttons in a repeatable way: button 30 lands at 1110 % 800 = 310 and 1590 % 400
    // = 390.
    rt.SetAnchoredPosition({static_cast<float>((i * 37) % 800), static_cast<float>((i * 53) % 400)});
    b.AddComponent<Image>();
    b.AddComponent<Button>();
    GameObject& label = engine.CreateObject("Label", &b);
    label.AddComponent<RectTransform>().Stretch();
    label.AddComponent<Text>().raycastTarget = false;
  }
}

// The tree is built once, outside the timed loop, so only Collect is measured. Counting buttons as
// items makes the reported rate one of buttons per second.
void BM_CollectDrawList(benchmark::State& state) {
  Screen::SetSize(1920, 1080);
  Engine engine;
  BuildHud(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(UITree::Collect(engine));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectDrawList)->Arg(20)->Arg(200);

void BM_ButtonAtPointer(benchmark::State& state) {
  Screen::SetSize(1920, 1080);
  Engine engine;
  BuildHud(engine, static_cast<int>(state.range(0)));
  float x = 0;
  for (auto _ : state) {
    // Moves the pointer 13 to the right each time, up to 1911, then back to 0. It stays within the
    // 1920 width while the queried point keeps changing.
    x = x > 1900 ? 0 : x + 13;
    benchmark::DoNotOptimize(UITree::ButtonAt(engine, {x, 540}));
  }
}
BENCHMARK(BM_ButtonAtPointer)->Arg(20)->Arg(200);

void BM_ParseScript(benchmark::State& state) {
  std::string text;
  // One line for each 0.02 s step, so 10000 lines reach a time of 199.98. The text is made before
  // timing starts.
  for (int i = 0; i < state.range(0); ++i)
    text += "{\"time\":" + std::to_string(i * 0.02) + ",\"joystick\":[0.5,-0.25]}\n";
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(ScriptedInput::Parse(text, "bench.jsonl", error));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_ParseScript)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
