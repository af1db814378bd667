#pragma once
// Runs the game's sound: advances every audio source in unscaled time and owns the sound device.
#include <memory>
#include <vector>

#include "platform/audio/SoundDevice.h"
#include "platform/core/EngineSystem.h"

namespace platform {

class AudioSource;

/// Sounds advance in unscaled time: a time scale of 0 (the pause) does not hold them, so a sound
/// started before or during a pause plays out and `isPlaying` ends on schedule.
class AudioSystem : public EngineSystem {
 public:
  /// Headless by default. With settings.openDevice a device that fails to open is logged in one
  /// line and the game plays silent. Sets the listener volume back to 1.
  explicit AudioSystem(AudioSettings settings = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The system alive now, or nullptr.
  static AudioSystem* Active();
  /// The open device, or nullptr (headless, or it failed to open).
  SoundDevice* device() const { return device_.get(); }
  bool hasDevice() const { return device_ != nullptr; }

  void AdvanceFrame(float deltaTime) override;

 private:
  std::unique_ptr<SoundDevice> device_;
  std::vector<AudioSource*> live_;
};

}  // namespace platform
