/*
 * Tracks each sound started on a source as a voice with a start and an end time, so playback runs
 * on schedule even with no device open. Every play call ends in Begin, which hands a voice that is
 * due now to the device and leaves a delayed one to Advance. Advance drops ended voices, starts
 * due ones and refreshes the volumes of those already sounding. Enabling joins the live set;
 * disabling silences all voices and leaves it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/LiveSet.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace platform {

DOORSTEP_TYPE(AudioSource) {
  r.Base<Behaviour>();
  r.Field("clip", &AudioSource::clip);
  r.Field("volume", &AudioSource::volume);
  r.Field("loop", &AudioSource::loop);
  r.Field("playOnAwake", &AudioSource::playOnAwake);
  r.Field("pitch", &AudioSource::pitch);
  r.Method("Play", &AudioSource::Play);
  r.Method("PlayDelayed", &AudioSource::PlayDelayed);
  r.Method("Stop", &AudioSource::Stop);
}

namespace {
// Same forgiveness as the engine's due times: a 1 s sound at 1/60 s frames ends on frame 60.
constexpr double kSlack = 1e-6;
// Starts at 1 because the mixer device uses owner 0 for a channel that no voice holds.
std::uint64_t gNextVoice = 1;

SoundDevice* Device() {
  AudioSystem* system = AudioSystem::Active();
  return system ? system->device() : nullptr;
}
}  // namespace

void AudioSource::Begin(std::shared_ptr<AudioClip> sound, double delay, float volumeScale, bool oneShot, bool looping) {
  AudioVoice v;
  v.clip = std::move(sound);
  v.id = gNextVoice++;
  v.start = static_cast<double>(Time::unscaledTime()) + std::max(0.0, delay);
  // A 2 s clip at pitch 0.5 is tracked for 4 s. Pitch 0 counts as 0.05, so the division below
  // stays finite.
  const double p = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.05f, 3.0f);
  v.end = looping ? std::numeric_limits<double>::infinity() : v.start + v.clip->length() / p;
  v.volumeScale = std::max(0.0f, volumeScale);
  v.oneShot = oneShot;
  // With no device the voice stays unsent, and Advance can still hand it over if a device appears
  // before it ends.
  if (delay <= 0.0)
    if (SoundDevice* d = Device()) {
      v.sent = true;
      v.channel = d->Play(v.clip, EffectiveVolume(v), looping, v.id);
    }
  voices_.push_back(std::move(v));
}

void AudioSource::Silence(AudioVoice& voice) {
  // The id goes along because the channel may belong to a newer voice by now; the mixer device
  // then ignores the stop.
  if (voice.channel >= 0)
    if (SoundDevice* d = Device()) d->Stop(voice.channel, voice.id);
  voice.channel = -1;
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float seconds) {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  if (!clip) {
    Log::Warning("AudioSource '" + name() + "' has no clip to play");
    return;
  }
  // The source's own clip plays once at a time; one-shots are left alone.
  for (AudioVoice& v : voices_)
    if (!v.oneShot) Silence(v);
  // Erasing a voice does not halt its channel, so the loop above must come first.
  std::erase_if(voices_, [](const AudioVoice& v) { return !v.oneShot; });
  Begin(clip, std::isfinite(seconds) ? seconds : 0.0, 1.0f, false, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> sound, float volumeScale) {
  if (!sound) {
    Log::Warning("PlayOneShot was called with a null AudioClip.");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  Begin(std::move(sound), 0.0, volumeScale, true, false);
}

void AudioSource::Stop() {
  for (AudioVoice& v : voices_) Silence(v);
  voices_.clear();
}

bool AudioSource::isPlaying() const {
  const double now = Time::unscaledTime();
  return std::any_of(voices_.begin(), voices_.end(), [&](const AudioVoice& v) { return now + kSlack < v.end; });
}

std::vector<AudioVoice> AudioSource::voices() const {
  const double now = Time::unscaledTime();
  std::vector<AudioVoice> out;
  for (const AudioVoice& v : voices_)
    if (now + kSlack < v.end) out.push_back(v);
  return out;
}

float AudioSource::EffectiveVolume(const AudioVoice& voice) const {
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  return v * voice.volumeScale * AudioListener::volume();
}

void AudioSource::Advance(double now) {
  // Ended voices are silenced before due ones start, so their channels are free to be taken in the
  // same frame.
  for (AudioVoice& v : voices_)
    if (now + kSlack >= v.end) Silence(v);
  std::erase_if(voices_, [&](const AudioVoice& v) { return now + kSlack >= v.end; });
  SoundDevice* d = Device();
  if (!d) return;
  for (AudioVoice& v : voices_) {
    if (!v.sent) {
      if (now + kSlack < v.start) continue;
      // Set even when Play returns -1: a voice that got no channel stays silent and is not
      // retried.
      v.sent = true;
      // Begin gives looping voices an infinite end, so that doubles as the loop flag here.
      v.channel = d->Play(v.clip, EffectiveVolume(v), std::isinf(v.end), v.id);
    } else if (v.channel >= 0) {
      d->SetVolume(v.channel, EffectiveVolume(v), v.id);
    }
  }
}

AudioSource::~AudioSource() { LiveSet<AudioSource>::Leave(*this); }

void AudioSource::OnEnable() {
  LiveSet<AudioSource>::Join(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  LiveSet<AudioSource>::Leave(*this);
}

}  // namespace platform
