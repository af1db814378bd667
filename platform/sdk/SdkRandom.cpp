#include "platform/sdk/SdkRandom.h"

namespace platform {
namespace {

// Keeps this stream apart from the game's, which is seeded with the same --seed.
constexpr std::uint64_t kStreamSalt = 0x5d6b'2f1e'9a4c'8b37ULL;

}  // namespace

SdkRandom::SdkRandom(std::uint64_t seed) : engine_(seed ^ kStreamSalt) {}

double SdkRandom::value() {
  // The top 53 bits as a fraction: uniform_real_distribution's output differs between libraries.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace platform
