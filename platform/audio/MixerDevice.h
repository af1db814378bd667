#pragma once
// The sound device on SDL2_mixer channels: part of the window libraries, absent in headless runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundDevice.h"

namespace platform {

class MixerDevice final : public SoundDevice {
 public:
  /// nullptr with a reason when no device can be opened (a SoundDeviceOpener).
  static std::unique_ptr<SoundDevice> Open(const AudioSettings& settings, std::string& error);
  ~MixerDevice() override;
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  /// Starts a sound for voice `owner`; the channel, or -1 when none is free or the clip cannot be decoded.
  int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, std::uint64_t owner) override;
  void SetVolume(int channel, float volume, std::uint64_t owner) override;
  /// Halts the channel if that voice still owns it.
  void Stop(int channel, std::uint64_t owner) override;

 private:
  struct Chunks;
  MixerDevice();
  std::unique_ptr<Chunks> chunks_;
  std::vector<std::uint64_t> owners_;  // per channel
};

}  // namespace platform
