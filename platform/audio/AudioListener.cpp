/*
 * Stores the master volume in 0..1; NaN and either infinity become 0, not 1.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioListener::SetVolume(float volume) { volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

float AudioListener::volume() { return volume_; }

}  // namespace platform
