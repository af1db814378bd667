#pragma once
// The one seeded random source of the game, so a headless run with the same seed repeats itself.
#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace platform {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  /// A uniformly random integer from min to max - 1 (min when max <= min).
  static int Range(int min, int maxExclusive);
  /// A uniformly random float from min to max, both included.
  static float Range(float min, float max);
  /// A uniformly random float from 0 to 1.
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();

 private:
  static std::mt19937_64& Engine();
};

}  // namespace platform
