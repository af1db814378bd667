/*
 * Registers the voice tables by field name; AiAudioManager copies one SpeechClip out of them for
 * each resident.
 */
#include "game/watchers/AudioClips.h"

#include "platform/core/Reflect.h"

DOORSTEP_RECORD(AudioClips::SpeechClip) {
  r.Field("onDoorOpen", &AudioClips::SpeechClip::onDoorOpen)
      .Field("onIdleStanding", &AudioClips::SpeechClip::onIdleStanding)
      .Field("onDetectRadar", &AudioClips::SpeechClip::onDetectRadar);
}
DOORSTEP_TYPE(AudioClips) {
  r.Field("maleSpeech", &AudioClips::maleSpeech).Field("femaleSpeech", &AudioClips::femaleSpeech);
}
