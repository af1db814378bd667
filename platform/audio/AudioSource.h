#pragma once
// A sound emitter on a scene object: its own clip (play, play delayed, loop) and one-shots mixed over it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

namespace platform {

/// One sound started on a source.
struct AudioVoice {
  std::shared_ptr<AudioClip> clip;
  std::uint64_t id = 0;
  double start = 0;  // unscaled seconds (Time::unscaledTime) at which it starts sounding
  double end = 0;    // and stops; infinite for the looping clip
  float volumeScale = 1;
  bool oneShot = false;
  int channel = -1;   // mixer channel while it sounds on a device
  bool sent = false;  // handed to the device (once, when due)
};

class AudioSource : public Behaviour {
 public:
  // Scene-configured.
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  /// Play the clip each time the source becomes live.
  bool playOnAwake = true;
  /// Playback speed: a sound lasts length / pitch (pitch held within 0.05..3). The mixer itself
  /// plays every clip at its own pitch.
  float pitch = 1.0f;

  /// Plays `clip` from its start, replacing the source's own clip if it was playing; one-shots go on.
  void Play();
  /// The same after `seconds` of unscaled time.
  void PlayDelayed(float seconds);
  /// Starts `sound` over whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> sound, float volumeScale = 1.0f);
  /// Stops every sound started on this source.
  void Stop();
  /// True while any sound started on this source (its clip, a delayed play, a one-shot) has
  /// not yet ended.
  bool isPlaying() const;
  /// Sounds started and not yet ended, oldest first.
  std::vector<AudioVoice> voices() const;
  /// The loudness a voice plays at: volume × its scale × the listener volume.
  float EffectiveVolume(const AudioVoice& voice) const;

  /// Called by the audio system each frame: ends finished voices, starts due ones on the
  /// device, keeps device volumes current.
  void Advance(double now);

  ~AudioSource() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Begin(std::shared_ptr<AudioClip> sound, double delay, float volumeScale, bool oneShot, bool looping);
  void Silence(AudioVoice& voice);
  std::vector<AudioVoice> voices_;
};

}  // namespace platform
