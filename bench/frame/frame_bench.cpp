// A frame of a street: idle scenery around a fixed set of animators, sound sources and a joystick.
// Run with 0 and N idle objects; the difference over N is what one idle object costs a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UISystem.h"

namespace {

// Scenery that carries a behaviour with no per-frame hooks, as markers and spawn points do.
class Marker : public platform::Behaviour {};

void IdleSceneFrame(benchmark::State& state) {
  platform::Log::SetConsoleEnabled(false);
  platform::Engine engine;
  engine.AddSystem(std::make_unique<platform::UISystem>());
  engine.AddSystem(std::make_unique<platform::AnimatorSystem>());
  engine.AddSystem(std::make_unique<platform::AudioSystem>(platform::AudioSettings{}));
  std::string error;
  const std::filesystem::path file = std::filesystem::path(DOORSTEP_SOURCE_DIR) / "content/animators/Player.json";
  auto controller = platform::AnimatorController::LoadFile(file.string(), error);
  const int idle = static_cast<int>(state.range(0));
  for (int i = 0; i < idle; i += 2) {
    auto& prop = engine.CreateObject("Prop" + std::to_string(i));
    prop.AddComponent<Marker>();
    if (i + 1 < idle) engine.CreateObject("Part" + std::to_string(i), &prop);
  }
  for (int i = 0; i < 100; ++i)
    engine.CreateObject("Character" + std::to_string(i)).AddComponent<platform::Animator>().controller = controller;
  for (int i = 0; i < 20; ++i) engine.CreateObject("Sound" + std::to_string(i)).AddComponent<platform::AudioSource>();
  engine.CreateObject("Joystick").AddComponent<platform::Joystick>();
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(IdleSceneFrame)->Arg(0)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
