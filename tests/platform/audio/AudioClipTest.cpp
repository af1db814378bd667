/*
 * Checks that clips know their length, rate and channels, whether generated in memory, read from
 * bytes or loaded as assets, and that bad input gives null and an error that starts with the
 * clip's name. The helpers put together byte streams by hand, which FromBytes then parses. The
 * last test writes real files and loads them through Assets, which needs the audio types
 * registered and the root directory set first.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Assets.h"

using platform::AudioClip;

namespace {
// Joins the strings without their closing zeros. strlen stops at the first zero byte, so data that
// contains zeros has to be written as a byte list instead, as the RIFF case below is.
std::vector<std::uint8_t> Bytes(std::initializer_list<const char*> parts) {
  std::vector<std::uint8_t> out;
  for (const char* p : parts) out.insert(out.end(), p, p + std::strlen(p));
  return out;
}

// Appends the lowest n bytes of v, lowest first: 48000 is 0xBB80, so with n = 4 it becomes 80 BB
// 00 00.
void Le(std::vector<std::uint8_t>& b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An Ogg stream reduced to what carries the length: the Vorbis identification header on the
// first page and a last page with its granule position.
std::vector<std::uint8_t> OggVorbis(int rate, std::uint64_t samples) {
  std::vector<std::uint8_t> b;
  const auto page = [&](std::uint64_t granule, const std::vector<std::uint8_t>& payload) {
    b.insert(b.end(), {'O', 'g', 'g', 'S', 0, 0});
    Le(b, granule, 8);
    Le(b, 1, 4);  // serial
    // The sequence number and the checksum are 0 on every page, so the stream suits a reader that
    // checks neither.
    Le(b, 0, 4);  // sequence
    Le(b, 0, 4);  // checksum
    b.push_back(1);
    // The page has a single segment, whose length must fit one byte. A value of 255 would mean
    // that the packet continues, so payloads have to stay below that; here they are 30 and 20
    // bytes.
    b.push_back(static_cast<std::uint8_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
  };
  // Packet type 1, the codec name, a four-byte version 0 and then 2 channels, the number the Ogg
  // test expects back. The rate follows, and zeros fill the header up to its 30 bytes.
  std::vector<std::uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
  Le(id, static_cast<std::uint64_t>(rate), 4);
  id.resize(30, 0);
  page(0, id);
  // A page halfway, so that a reader which takes the wrong page gets a wrong length: 36000 samples
  // at 48000 Hz would be 0.75 s instead of 1.5 s.
  page(samples / 2, std::vector<std::uint8_t>(20, 0));
  page(samples, std::vector<std::uint8_t>(20, 0));
  return b;
}
}  // namespace

TEST(AudioClips, GeneratedClipsKnowTheirLength) {
  const struct {
    float seconds;
    int frequency;
  } cases[] = {{1.0f, 22050}, {0.25f, 44100}, {2.5f, 8000}, {0.0f, 22050}};
  // A length of zero is valid too: it must give a clip of 0 s, not null.
  for (const auto& c : cases) {
    auto clip = AudioClip::Silence(c.seconds, "s", c.frequency);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), c.seconds, 1e-4) << c.seconds << " s at " << c.frequency;
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), 1);
  }
  auto tone = AudioClip::Tone(0.5f, 440.0f);
  EXPECT_NEAR(tone->length(), 0.5f, 1e-4);
  // A 44-byte WAV header, then 2 bytes for each sample: 0.5 s at 22050 Hz on one channel is 11025
  // samples.
  EXPECT_EQ(tone->bytes().size(), 44u + 2u * 11025u);
}

TEST(AudioClips, OggLengthComesFromTheLastGranulePosition) {
  std::string error;
  // 72000 samples / 48000 per second = 1.5 s.
  auto clip = AudioClip::FromBytes(OggVorbis(48000, 72000), "voice", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->format(), AudioClip::Format::Ogg);
  EXPECT_EQ(clip->frequency(), 48000);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_NEAR(clip->length(), 1.5f, 1e-6);
}

TEST(AudioClips, BadFilesAreRefusedWithTheirName) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {Bytes({"hello"}), "bad: not a RIFF/WAVE file"},
      {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "bad: WAV file without a fmt chunk"},
      {Bytes({"OggS"}), "bad: not an Ogg file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::FromBytes(c.bytes, "bad", error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

TEST(AudioClips, LoadThroughTheAssetRegistry) {
  // Load finds its loader by the kind of asset, so the audio loader has to be registered first.
  platform::RegisterAudioTypes();
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "audio_loader_test";
  std::filesystem::create_directories(dir);
  const std::vector<std::uint8_t> wav = AudioClip::Silence(0.75f)->bytes();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded.
  std::ofstream(dir / "door.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::ofstream(dir / "broken.wav") << "not a sound";
  platform::Assets::SetRoot(dir.string());
  std::string error;
  auto clip = platform::Assets::Load<AudioClip>("door.wav", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name(), "door");
  EXPECT_NEAR(clip->length(), 0.75f, 1e-4);
  EXPECT_EQ(platform::Assets::Load<AudioClip>("broken.wav", error), nullptr);
  // A clip that loads is named after its file without the extension, but an error gives the full
  // path.
  EXPECT_EQ(error, (dir / "broken.wav").string() + ": not a RIFF/WAVE file");
  // The root is shared by the whole process; later tests must not look in the temporary directory.
  platform::Assets::SetRoot("content");
}
