/*
 * Draws one voice set at random when the resident starts, then answers each request with a random
 * line from the list for that event. Requests come from the resident's vision cone, and they share
 * one audio source, so alarm and idle lines give way to speech already playing.
 */
#include "game/watchers/AiAudioManager.h"

#include "game/flow/GameManager.h"
#include "game/watchers/FollowAI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

DOORSTEP_TYPE(AiAudioManager) {
  r.Field("_AI", &AiAudioManager::_AI)
      .Required()
      .Field("speechClip", &AiAudioManager::speechClip)
      .Field("audioSource", &AiAudioManager::audioSource)
      .Required()
      .Method("OnOpenDoor", &AiAudioManager::OnOpenDoor)
      .Method("PlayerEnter", &AiAudioManager::PlayerEnter)
      .Method("IdleSoundEffects", &AiAudioManager::IdleSoundEffects);
}

void AiAudioManager::Start() { LoadSpeechClips(); }

void AiAudioManager::LoadSpeechClips() {
  GameManager* gm = GameManager::GM.get();
  AudioClips* table = gm ? gm->audioClips.get() : nullptr;
  if (!table || !_AI) return;
  // gender is read here in Start because FollowAI settles it in Awake, when it picks a skin.
  const auto& sets = _AI->gender == "Male" ? table->maleSpeech : table->femaleSpeech;
  if (sets.empty()) return;  // no voice sets: the resident stays silent
  speechClip = sets[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(sets.size())))];
}

void AiAudioManager::Speak(const std::vector<std::shared_ptr<platform::AudioClip>>& lines) {
  // An empty list plays nothing rather than reading past its end.
  if (lines.empty() || !audioSource) return;
  // The list size is the upper bound of the draw: three lines give index 0, 1 or 2.
  audioSource->PlayOneShot(lines[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(lines.size())))],
                           1.0f);
}

void AiAudioManager::OnOpenDoor() { Speak(speechClip.onDoorOpen); }

void AiAudioManager::PlayerEnter() {
  if (audioSource && audioSource->isPlaying()) return;
  Speak(speechClip.onDetectRadar);
}

void AiAudioManager::IdleSoundEffects(float delay) {
  idleDelayValue += platform::Time::deltaTime();
  if (idleDelayValue < delay) return;
  // The count restarts before the playing test, so an idle line blocked by other speech is dropped
  // and the next try comes a full delay later.
  idleDelayValue = 0;
  if (audioSource && audioSource->isPlaying()) return;
  Speak(speechClip.onIdleStanding);
}
