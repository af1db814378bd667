#pragma once
// The sound device behind the audio system (SDL2_mixer channels); absent in headless runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip;

struct AudioSettings {
  /// Open a sound device; false (headless) tracks sounds by their lengths only.
  bool openDevice = false;
  int frequency = 44100;  // Hz
  int mixChannels = 32;   // sounds that can sound at once; more are tracked but not heard
  int chunkSize = 1024;   // sample frames per mix, the latency
};

class MixerDevice {
 public:
  /// nullptr with a reason when no device can be opened.
  static std::unique_ptr<MixerDevice> Open(const AudioSettings& settings, std::string& error);
  ~MixerDevice();
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  /// Starts a sound for voice `owner`; the channel, or -1 when none is free or the clip cannot be decoded.
  int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, std::uint64_t owner);
  void SetVolume(int channel, float volume, std::uint64_t owner);
  /// Halts the channel if that voice still owns it.
  void Stop(int channel, std::uint64_t owner);

 private:
  struct Chunks;
  MixerDevice();
  std::unique_ptr<Chunks> chunks_;
  std::vector<std::uint64_t> owners_;  // per channel
};

}  // namespace platform
