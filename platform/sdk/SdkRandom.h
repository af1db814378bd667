#pragma once
// The outside SDKs' own random stream (an ad's fill), seeded from --seed apart from the game's Random.
//
// A stand-in never draws from Random: whether an ad fills must not shift the game's own draws,
// so a run with ads repeats the same street as one without.
#include <cstdint>
#include <random>

namespace platform {

class SdkRandom {
 public:
  explicit SdkRandom(std::uint64_t seed);
  /// A uniformly random number in [0, 1), the same sequence for the same seed on every machine.
  double value();

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
