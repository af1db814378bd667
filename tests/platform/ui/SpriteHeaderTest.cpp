// A headless run knows an image by the sides its header declares; its pixels are decoded only
// where a decoder is in use (a program that draws).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Sprite.h"

namespace platform {
namespace {

// A 2 x 1 RGBA PNG: opaque red, then blue at half alpha.
const std::vector<std::uint8_t> kTwoPixelPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03,
    0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A PNG header declaring these sides, with nothing after it.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> b(kTwoPixelPng.begin(), kTwoPixelPng.begin() + 24);
  for (int i = 0; i < 4; ++i) {
    b[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    b[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  return b;
}

// The start of a JPEG: its marker, an APP0 segment, then a baseline frame header of these sides.
std::vector<std::uint8_t> JpegHeaderOnly(int width, int height) {
  const auto hi = [](int v) { return static_cast<std::uint8_t>(v >> 8); };
  const auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  return {0xFF, 0xD8, 0xFF,       0xE0,       0x00,      0x04,      0x4A, 0x46, 0xFF, 0xC0, 0x00,
          0x0B, 0x08, hi(height), lo(height), hi(width), lo(width), 0x01, 0x01, 0x11, 0x00};
}

// Puts a decoder in use for one test.
struct DecoderInUse {
  explicit DecoderInUse(Sprite::Decoder decoder) { Sprite::UseDecoder(decoder); }
  ~DecoderInUse() { Sprite::UseDecoder(nullptr); }
};

TEST(SpriteHeader, SidesComeFromThePngOrJpegHeader) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int width, height;
  };
  const Case cases[] = {{"png", kTwoPixelPng, 2, 1},
                        {"png header only", PngHeaderOnly(300, 20), 300, 20},
                        {"jpeg", JpegHeaderOnly(640, 480), 640, 480},
                        {"largest", PngHeaderOnly(Sprite::MaxSide, Sprite::MaxSide), Sprite::MaxSide, Sprite::MaxSide}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto sprite = Sprite::FromEncoded(c.bytes, error, c.name);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->width(), c.width);
    EXPECT_EQ(sprite->height(), c.height);
    EXPECT_TRUE(sprite->pixels().empty()) << "nothing decodes without a decoder in use";
    EXPECT_EQ(sprite->PixelAt(0, 0), 0u);
  }
}

TEST(SpriteHeader, HeadersThatAreNoImageOrDeclareSidesOutOfRangeAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "empty image data"},
      {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, "not a PNG or JPEG"},
      {"png cut in its header", {kTwoPixelPng.begin(), kTwoPixelPng.begin() + 20}, "not a PNG or JPEG"},
      {"jpeg without a frame", {0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x00}, "not a PNG or JPEG"},
      {"zero wide", PngHeaderOnly(0, 10), "image of 0x10 is outside 1..8192"},
      {"too tall", PngHeaderOnly(10, Sprite::MaxSide + 1), "image of 10x8193 is outside"},
      {"huge jpeg", JpegHeaderOnly(65000, 2), "image of 65000x2 is outside"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Sprite::FromEncoded(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(SpriteHeader, WithADecoderInUseThePixelsAreDecodedAtOnceOrWhenFirstAsked) {
  std::string error;
  auto headerOnly = Sprite::FromHeader(kTwoPixelPng, error, "icon");
  ASSERT_TRUE(headerOnly) << error;
  DecoderInUse decoder(&Sprite::Decode);
  ASSERT_EQ(headerOnly->pixels().size(), 8u);  // decoded now
  EXPECT_EQ(headerOnly->PixelAt(1, 0), 0x0000ff80u);
  auto decoded = Sprite::FromEncoded(kTwoPixelPng, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->PixelAt(0, 0), 0xff0000ffu);
  // A header whose body does not decode is refused where something draws.
  EXPECT_FALSE(Sprite::FromEncoded(PngHeaderOnly(2, 1), error));
  EXPECT_NE(error.find("cannot decode image"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
