#pragma once
// The sound device behind the audio system, as an interface: the SDL2_mixer one (MixerDevice)
// lives with the window libraries, so a headless run loads no sound library.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AudioClip;
class SoundDevice;
struct AudioSettings;

/// Opens a sound device; nullptr with a reason when none can be opened.
using SoundDeviceOpener = std::unique_ptr<SoundDevice> (*)(const AudioSettings& settings, std::string& error);

struct AudioSettings {
  /// Opens the sound device; none (headless) tracks sounds by their lengths only.
  SoundDeviceOpener openDevice = nullptr;
  int frequency = 44100;  // Hz
  int mixChannels = 32;   // sounds that can sound at once; more are tracked but not heard
  int chunkSize = 1024;   // sample frames per mix, the latency
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  /// Starts a sound for voice `owner`; the channel, or -1 when none is free or the clip cannot be decoded.
  virtual int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, std::uint64_t owner) = 0;
  virtual void SetVolume(int channel, float volume, std::uint64_t owner) = 0;
  /// Halts the channel if that voice still owns it.
  virtual void Stop(int channel, std::uint64_t owner) = 0;
};

}  // namespace platform
