#pragma once
// A resident's voice: picks its voice set by look and speaks door, idle and alarm lines.
#include "game/watchers/AudioClips.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioSource;
}
class FollowAI;

class AiAudioManager : public platform::Behaviour {
 public:
  platform::Ref<FollowAI> _AI;
  AudioClips::SpeechClip speechClip;
  platform::Ref<platform::AudioSource> audioSource;

  void Start() override;
  /// Speaks a door line, over anything already playing.
  void OnOpenDoor();
  /// Speaks an alarm line unless the resident is already speaking.
  void PlayerEnter();
  /// Counts frame time; once delay has passed, speaks an idle line unless already speaking.
  void IdleSoundEffects(float delay);

 private:
  void LoadSpeechClips();
  void Speak(const std::vector<std::shared_ptr<platform::AudioClip>>& lines);

  float idleDelayValue = 0;
};
