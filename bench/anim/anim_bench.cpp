// Cost of animating a street: N characters with the player controller and a curve-driven fade.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"

namespace {
std::shared_ptr<platform::AnimatorController> Load(const char* file) {
  std::string error;
  return platform::AnimatorController::LoadFile(std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/" + file, error);
}

// A frame of N animated characters, each writing its damped inputs the way the player layer does.
void AnimatorFrame(benchmark::State& state) {
  platform::Engine engine;
  engine.AddSystem(std::make_unique<platform::AnimatorSystem>());
  auto controller = Load("Player.json");
  std::vector<platform::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    auto& a = engine.CreateObject("Character" + std::to_string(i)).AddComponent<platform::Animator>();
    a.controller = controller;
    animators.push_back(&a);
  }
  const int magnitude = platform::Animator::StringToHash("InputMagnitude");
  const int sneaky = platform::Animator::StringToHash("IsSneakyWalk");
  int frame = 0;
  for (auto _ : state) {
    for (platform::Animator* a : animators) {
      a->SetFloat(magnitude, (frame / 30) % 2 ? 1.0f : 0.0f, 0.2f, 1.0f / 60);
      a->SetBool(sneaky, (frame / 90) % 2 == 1);
    }
    engine.Frame(1.0f / 60);
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AnimatorFrame)->Arg(10)->Arg(100)->Arg(1000);

// Parsing the biggest shipped controller.
void ParseController(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Load("Player.json"));
}
BENCHMARK(ParseController);
}  // namespace

BENCHMARK_MAIN();
