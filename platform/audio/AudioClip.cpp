/*
 * Turns encoded sound bytes into a clip that knows its length, rate and channel count, working
 * these out from headers without decoding any audio. Files from disk and generated tones or
 * silence all pass through FromBytes, which picks the WAV or Ogg reader by content. The readers
 * write straight into a new clip, which is dropped if they fail, so a caller gets either a
 * complete clip or null. The encoded bytes move into the clip only after reading succeeds.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Assets.h"

namespace platform {

namespace {
// Sound files of a phone game are small; a bigger file is a mistake, not a sound.
constexpr std::size_t kMaxClipBytes = 64u << 20;
constexpr float kMaxGeneratedSeconds = 600.0f;

// The top byte is widened to unsigned before the shift, since a value of 128 or more would reach
// the sign bit of an int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t U64(const std::uint8_t* p) { return U32(p) | (std::uint64_t(U32(p + 4)) << 32); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// RIFF/WAVE: the fmt chunk gives the byte rate, the data chunk's size the length.
bool ReadWav(const std::vector<std::uint8_t>& b, float& length, int& rate, int& channels, std::string& error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  std::uint32_t byteRate = 0, dataSize = 0;
  bool haveFmt = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = U32(b.data() + at + 4);
    const std::uint8_t* body = b.data() + at + 8;
    const std::size_t left = b.size() - at - 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      // The fields read below lie in the first 16 bytes of the chunk, so a shorter one ends the
      // walk and is reported as a missing fmt chunk.
      if (size < 16 || left < 16) break;
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      byteRate = U32(body + 8);
      haveFmt = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      dataSize = static_cast<std::uint32_t>(std::min<std::size_t>(size, left));  // a cut-off file plays what it has
      haveData = true;
      // The walk ends at the sound data, so a fmt chunk counts only if it comes earlier.
      break;
    }
    if (size > left) break;
    // Chunks start on even offsets: a 5-byte body is followed by one pad byte, so the step is 8 +
    // 5 + 1 = 14. The check above keeps size within the buffer, so this sum cannot wrap.
    at += 8 + size + (size & 1u);
  }
  if (!haveFmt || !haveData) {
    error = haveFmt ? "WAV file without a data chunk" : "WAV file without a fmt chunk";
    return false;
  }
  if (byteRate == 0 || channels <= 0 || rate <= 0) {
    error = "WAV file with an empty format";
    return false;
  }
  // For 16-bit mono at 22050 Hz the byte rate is 44100, so 88200 data bytes last 2 seconds.
  length = static_cast<float>(static_cast<double>(dataSize) / byteRate);
  return true;
}

// Ogg Vorbis: the identification header gives the rate; the last page's granule position is
// the number of samples per channel.
bool ReadOgg(const std::vector<std::uint8_t>& b, float& length, int& rate, int& channels, std::string& error) {
  constexpr std::size_t kPageHeader = 27;
  if (b.size() < kPageHeader + 1 || std::memcmp(b.data(), "OggS", 4) != 0) {
    error = "not an Ogg file";
    return false;
  }
  const std::size_t segments = b[26];
  const std::size_t first = kPageHeader + segments;
  // The first packet starts right after the segment table, and the rate read below ends at its
  // byte 15, hence the 16 bytes required.
  if (first + 16 > b.size() || b[first] != 1 || std::memcmp(b.data() + first + 1, "vorbis", 6) != 0) {
    error = "Ogg file without a Vorbis stream";
    return false;
  }
  channels = b[first + 11];
  rate = static_cast<int>(U32(b.data() + first + 12));
  if (channels <= 0 || rate <= 0) {
    error = "Ogg Vorbis file with an empty format";
    return false;
  }
  std::uint64_t granule = 0;
  bool found = false;
  // Scans backwards from the last place a whole page header fits, so the first usable page met is
  // the last in the file. The size check at the top keeps the subtraction from wrapping, and the
  // break at zero comes before the unsigned index would be decremented past it.
  for (std::size_t at = b.size() - kPageHeader; !found; --at) {
    if (std::memcmp(b.data() + at, "OggS", 4) == 0 && b[at + 4] == 0) {
      granule = U64(b.data() + at + 6);
      found = granule != ~std::uint64_t{0};  // -1 marks a page on which no packet ends
    }
    if (at == 0) break;
  }
  if (!found) {
    error = "Ogg file without a final granule position";
    return false;
  }
  length = static_cast<float>(static_cast<double>(granule) / rate);
  return true;
}

std::shared_ptr<AudioClip> MakeWav(float seconds, std::string name, int frequency, float hertz) {
  // NaN would pass through clamp unchanged, so any non-finite length becomes zero first.
  seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, kMaxGeneratedSeconds);
  frequency = std::clamp(frequency, 8000, 96000);
  const auto samples = static_cast<std::uint32_t>(std::lround(static_cast<double>(seconds) * frequency));
  std::vector<std::uint8_t> out;
  out.reserve(44 + samples * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: half a second at 22050 Hz is 11025 samples,
  // 22050 data bytes, and 22086 here for a file of 22094.
  Put32(out, 36 + samples * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(frequency));
  // Bytes per second at two bytes a sample; ReadWav divides the data size by this to get the
  // length back.
  Put32(out, static_cast<std::uint32_t>(frequency) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    // A frequency of zero or below gives silence, which is how Silence shares this code. The peak
    // is 0.25 * 32767, about 8192.
    const double s = hertz > 0 ? 0.25 * std::sin(2.0 * 3.14159265358979323846 * hertz * i / frequency) : 0.0;
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0))));
  }
  std::string error;
  return AudioClip::FromBytes(std::move(out), std::move(name), error);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::vector<std::uint8_t> bytes, std::string name, std::string& error) {
  if (bytes.size() > kMaxClipBytes) {
    error = name + ": sound file too large";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  std::string why;
  // The content decides the format, not the file extension; whatever lacks the Ogg mark goes to
  // the WAV reader and gets its error message.
  const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
  const bool ok = ogg ? ReadOgg(bytes, clip->length_, clip->frequency_, clip->channels_, why)
                      : ReadWav(bytes, clip->length_, clip->frequency_, clip->channels_, why);
  if (!ok) {
    error = name + ": " + why;
    return nullptr;
  }
  clip->format_ = ogg ? Format::Ogg : Format::Wav;
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(bytes);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the sound file";
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  // A failed tellg gives -1, which becomes size zero; the empty buffer is then refused by
  // FromBytes.
  const auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
  // Checked here as well as in FromBytes so that an oversized file is refused before its buffer is
  // allocated.
  if (size > kMaxClipBytes) {
    error = path + ": sound file too large";
    return nullptr;
  }
  in.seekg(0);
  std::vector<std::uint8_t> bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  std::string stem = path.substr(path.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find_last_of('.'));
  auto clip = FromBytes(std::move(bytes), stem, error);
  // FromBytes starts its message with the stem, which is swapped for the full path: for
  // sfx/hit.wav, "hit: not a RIFF/WAVE file" becomes "sfx/hit.wav: not a RIFF/WAVE file".
  if (!clip) error = path + error.substr(stem.size());
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(float seconds, std::string name, int frequency) {
  return MakeWav(seconds, std::move(name), frequency, 0.0f);
}

std::shared_ptr<AudioClip> AudioClip::Tone(float seconds, float hertz, std::string name, int frequency) {
  return MakeWav(seconds, std::move(name), frequency, hertz);
}

void AudioClip::RegisterLoader() {
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    return LoadFile(path, error);
  });
}

}  // namespace platform
