#pragma once
// The scene-wide table of resident voice sets, male and female.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

class AudioClips : public platform::Behaviour {
 public:
  /// One voice set: the lines of one resident.
  struct SpeechClip {
    std::vector<std::shared_ptr<platform::AudioClip>> onDoorOpen;
    std::vector<std::shared_ptr<platform::AudioClip>> onIdleStanding;
    std::vector<std::shared_ptr<platform::AudioClip>> onDetectRadar;
  };

  std::vector<SpeechClip> maleSpeech;
  std::vector<SpeechClip> femaleSpeech;
};
