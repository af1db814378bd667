/*
 * Links the live audio sources to the optional sound device. The system built last is the active
 * one, and each frame it hands all sources the same time.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/LiveSet.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
AudioSystem* gActive = nullptr;
}

AudioSystem::AudioSystem(AudioSettings settings) {
  AudioClip::RegisterLoader();
  AudioListener::SetVolume(1.0f);
  if (settings.openDevice) {
    std::string error;
    device_ = settings.openDevice(settings, error);
    if (!device_) Log::Warning("Audio: no sound device (" + error + "); playing silent");
  }
  gActive = this;
}

AudioSystem::~AudioSystem() {
  // A newer system may have taken over; its registration must survive.
  if (gActive == this) gActive = nullptr;
}

AudioSystem* AudioSystem::Active() { return gActive; }

void AudioSystem::AdvanceFrame(float /*deltaTime*/) {
  const double now = Time::unscaledTime();
  // Iterates a copy, so changes to the live set cannot upset the loop.
  LiveSet<AudioSource>::CopyAll(live_);
  for (AudioSource* s : live_) s->Advance(now);
}

}  // namespace platform
