#pragma once
// A sound asset: the encoded WAV or OGG bytes and what they hold (length, rate, channels).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
 public:
  static constexpr const char* AssetKind = "AudioClip";
  enum class Format { Wav, Ogg };

  const std::string& name() const { return name_; }
  /// Seconds of sound at normal pitch.
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  Format format() const { return format_; }
  /// The encoded file, handed to the mixer when the clip first plays on a device.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  /// Reads a WAV (PCM) or Ogg Vorbis file held in memory; nullptr and a one-line reason on failure.
  static std::shared_ptr<AudioClip> FromBytes(std::vector<std::uint8_t> bytes, std::string name, std::string& error);
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path, std::string& error);
  /// A 16-bit mono WAV clip of silence, for tests and placeholders.
  static std::shared_ptr<AudioClip> Silence(float seconds, std::string name = "silence", int frequency = 22050);
  /// A 16-bit mono WAV sine tone at a quarter of full scale.
  static std::shared_ptr<AudioClip> Tone(float seconds, float hertz, std::string name = "tone", int frequency = 22050);
  /// Registers the "AudioClip" asset loader (safe to call again).
  static void RegisterLoader();

 private:
  std::string name_;
  float length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  Format format_ = Format::Wav;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
