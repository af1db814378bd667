/*
 * Draws random numbers and points from one shared engine, which starts at seed 0, so even a run
 * that never calls InitState repeats its sequence.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace platform {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine(0);
  return engine;
}

void Random::InitState(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int maxExclusive) {
  // An empty range returns without drawing, so the engine does not advance.
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
  return dist(Engine());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // 24 random bits give every representable step in 0..1 and let 1 itself come up.
  auto bits = static_cast<std::uint32_t>(Engine()() >> 40);
  float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * unit;
}

float Random::value() { return Range(0.0f, 1.0f); }

Vector3 Random::insideUnitSphere() {
  // Points outside the sphere are redrawn, which keeps the density even; the number of draws per
  // call therefore varies.
  for (;;) {
    Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace platform
