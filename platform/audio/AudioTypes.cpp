/*
 * Puts AudioSource in the type registry and registers the audio clip loader.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"

namespace platform {

void RegisterAudioTypes() {
  DOORSTEP_REGISTER(AudioSource);
  AudioClip::RegisterLoader();
}

}  // namespace platform
