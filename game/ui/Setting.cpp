/*
 * Applies the stored sound choice at start and flips it on SetSound. Both go through InitSound,
 * which reads the store again and then sets the icon and the listener volume.
 */
#include "game/ui/Setting.h"

#include <algorithm>

#include "game/flow/BooleanParser.h"
#include "game/flow/Constant.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

using namespace platform;

DOORSTEP_TYPE(Setting) {
  r.Field("soundIcon", &Setting::soundIcon)
      .Field("soundIconSprite", &Setting::soundIconSprite)
      .Method("SetSound", &Setting::SetSound);
}

void Setting::Start() { InitSound(); }

void Setting::InitSound() {
  soundState = PlayerPrefs::GetInt(Constant::SoundVolume, 1);
  // Only 0 and 1 are ever written; a damaged store must not index past the two icons.
  if (Image* icon = soundIcon.get())
    icon->sprite = soundIconSprite[static_cast<std::size_t>(std::clamp(soundState, 0, 1))];
  AudioListener::SetVolume(static_cast<float>(soundState));
}

void Setting::SetSound() {
  soundState = BooleanParser::NotBool(soundState);
  // The store is written before InitSound because InitSound reloads soundState from it; the other
  // way round, the old value would undo the flip.
  PlayerPrefs::SetInt(Constant::SoundVolume, soundState);
  InitSound();
}
