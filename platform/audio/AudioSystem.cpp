#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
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
    device_ = MixerDevice::Open(settings, error);
    if (!device_) Log::Warning("Audio: no sound device (" + error + "); playing silent");
  }
  gActive = this;
}

AudioSystem::~AudioSystem() {
  if (gActive == this) gActive = nullptr;
}

AudioSystem* AudioSystem::Active() { return gActive; }

void AudioSystem::AdvanceFrame(float /*deltaTime*/) {
  if (!Engine::Exists()) return;
  const double now = Time::unscaledTime();
  for (AudioSource* s : Engine::Current().FindObjectsOfType<AudioSource>()) s->Advance(now);
}

}  // namespace platform
