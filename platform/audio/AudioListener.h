#pragma once
// The ear of the game: one master volume applied to every sound.
namespace platform {

class AudioListener {
 public:
  /// 0 silent .. 1 full; values outside are clamped. Applies to sounds already playing too.
  static void SetVolume(float volume);
  static float volume();

 private:
  static inline float volume_ = 1.0f;
};

}  // namespace platform
