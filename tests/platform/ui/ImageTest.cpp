/*
 * Tests the geometry of images, meaning how fill amount and aspect ratio change the drawn
 * rectangle, and the decoding of sprites from PNG and JPEG bytes. Most image data is built in
 * memory: a tiny valid PNG, and headers that declare a size without holding the pixels for it. A
 * refused sprite comes back empty with the reason in an error string, so the tests check both. The
 * last test goes through the asset loader, which works on process-wide state that it puts back
 * afterwards.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

TEST(Image, FillAmountIsHeldWithinZeroAndOne) {
  // Covers a value below the range, both ends, one inside and one above.
  const struct {
    float set;
    float read;
  } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.75f, 1.0f}};
  for (const auto& c : cases) {
    Image image;
    image.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image.fillAmount(), c.read) << "set " << c.set;
  }
}

TEST(Image, FillAmountWrittenThroughTheRegistryIsClampedWhenRead) {
  // Fills the registry that the lookup below reads; this test creates no UISystem to do it.
  platform::RegisterUiTypes();
  const TypeInfo* info = TypeRegistry::Instance().Find("Image");
  ASSERT_NE(info, nullptr);
  const FieldInfo* field = info->FindField("fillAmount");
  ASSERT_NE(field, nullptr);
  // The write below goes straight to the float's address and skips SetFillAmount, so 3.0 really is
  // stored. The getter must therefore clamp as well.
  Image image;
  *static_cast<float*>(field->address(static_cast<Component*>(&image))) = 3.0f;
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
  // Colour is reachable through the base class, so clips can address "color.a".
  const FieldInfo* color = info->FindField("color");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->type->kind, FieldKind::Color);
}

TEST(Image, FilledRectFollowsMethodOriginAndAmount) {
  const Rect r{100, 50, 200, 100};
  // A quarter of the 200 x 100 rect is 50 wide or 25 high. Origin 0 keeps the left or bottom edge;
  // origin 1 moves the start so the far edge stays put: 100 + 200 - 50 = 250 and 50 + 100 - 25 =
  // 125. A radial fill gives back the whole rect, as a wedge cannot be written as a smaller one.
  const struct {
    Image::FillMethod method;
    int origin;
    Rect expected;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, {100, 50, 50, 100}},
      {Image::FillMethod::Horizontal, 1, {250, 50, 50, 100}},
      {Image::FillMethod::Vertical, 0, {100, 50, 200, 25}},
      {Image::FillMethod::Vertical, 1, {100, 125, 200, 25}},
      {Image::FillMethod::Radial360, 0, r},
  };
  for (const auto& c : cases) {
    Image image;
    image.type = Image::Type::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.FilledRect(r), c.expected) << static_cast<int>(c.method) << "/" << c.origin;
  }
  // The type is left at its default, so the fill amount is set but has no effect on the rect.
  Image simple;
  simple.SetFillAmount(0.25f);
  EXPECT_EQ(simple.FilledRect(r), r);
}

TEST(Image, PreserveAspectCentresTheSprite) {
  std::string error;
  Image image;
  // Two pixels of four bytes each make the 8 bytes.
  image.sprite = Sprite::FromPixels(2, 1, std::vector<std::uint8_t>(8, 255), error);
  ASSERT_TRUE(image.sprite) << error;
  image.preserveAspect = true;
  // The sprite is twice as wide as high. In a square the width limits it: 100 x 50, with (100 -
  // 50) / 2 = 25 left below. In 400 x 100 the height limits it: 200 x 100, with 100 left at each
  // side.
  EXPECT_EQ(image.DrawRect({0, 0, 100, 100}), (Rect{0, 25, 100, 50}));
  EXPECT_EQ(image.DrawRect({0, 0, 400, 100}), (Rect{100, 0, 200, 100}));
}

// A 2 x 1 RGBA PNG: opaque red, then blue at half alpha.
const std::uint8_t kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                             0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
                             0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                             0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
                             0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(Sprite, DecodesPngToRgba) {
  std::string error;
  auto sprite = Sprite::Decode(kPng, error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->width(), 2);
  EXPECT_EQ(sprite->height(), 1);
  // PixelAt packs a pixel as red, green, blue, alpha from the high byte down.
  EXPECT_EQ(sprite->PixelAt(0, 0), 0xff0000ffu);
  // Blue stays at ff beside an alpha of 80, so the colour is not multiplied by alpha on decoding.
  EXPECT_EQ(sprite->PixelAt(1, 0), 0x0000ff80u);
}

TEST(Sprite, BadDataAndSizesAreRefused) {
  std::string error;
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(Sprite::Decode(junk, error));
  EXPECT_NE(error.find("cannot decode image"), std::string::npos) << error;
  // One byte short of 2 x 2 x 4 = 16.
  EXPECT_FALSE(Sprite::FromPixels(2, 2, std::vector<std::uint8_t>(15), error));
  EXPECT_EQ(error, "sprite of 2x2 needs 16 bytes of RGBA, got 15");
  // No bytes is the right amount for a width of 0, so it is the size itself that gets refused.
  EXPECT_FALSE(Sprite::FromPixels(0, 2, {}, error));
}

// A PNG declaring width x height, one bit a pixel, with an empty stream of image data.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // PNG stores its numbers high byte first: 30000 is written as 00 00 75 30.
  const auto word = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  // Appends length, type, data and checksum. The length counts the data alone while the checksum
  // covers type and data, which is why the start is noted after the length is written. With
  // correct checksums, a refusal must come from the declared size or the absent pixels.
  const auto chunk = [&](const char* type, std::vector<std::uint8_t> data) {
    word(static_cast<std::uint32_t>(data.size()));
    const std::size_t from = b.size();
    // Copies the four letters without the string's terminating null.
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    word(static_cast<std::uint32_t>(crc32(0, b.data() + from, static_cast<uInt>(b.size() - from))));
  };
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
  // Bit depth 1, then colour type, compression, filter and interlace, all 0.
  header.insert(header.end(), {1, 0, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk("IEND", {});
  return b;
}

// A JPEG's frame header declaring width x height, and the end.
std::vector<std::uint8_t> JpegHeader(std::uint16_t width, std::uint16_t height) {
  // The frame header holds the height before the width, the reverse of the parameters, each with
  // its high byte first. A width of 16 becomes 00 10.
  return {0xff,
          0xd8,
          0xff,
          0xe0,
          0x00,
          0x04,
          0x00,
          0x00,
          0xff,
          0xc0,
          0x00,
          0x0b,
          0x08,
          static_cast<std::uint8_t>(height >> 8),
          static_cast<std::uint8_t>(height),
          static_cast<std::uint8_t>(width >> 8),
          static_cast<std::uint8_t>(width),
          0x01,
          0x01,
          0x11,
          0x00,
          0xff,
          0xd9};
}

// A tiny file declaring a huge image took gigabytes before it was refused: the sides are read
// from the header, and anything past them is refused before a pixel is decoded.
TEST(Sprite, ImagesAreRefusedByTheSidesTheirHeaderDeclares) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // A part of the expected message, not all of it: for the 1000 x 1000 PNG the text after the
    // prefix is left open. That image passes the size check and fails only when its pixels are
    // decoded, while 8193 is one past the limit and fails before.
    const char* error;
  } cases[] = {
      {"a PNG of 30000 x 30000", PngHeader(30000, 30000), "image of 30000x30000 is outside 1..8192 pixels on a side"},
      {"a PNG one pixel too wide", PngHeader(8193, 1), "image of 8193x1 is outside 1..8192 pixels on a side"},
      {"a PNG within the limit, without its pixels", PngHeader(1000, 1000), "cannot decode image: "},
      {"a JPEG of 65535 x 65535", JpegHeader(65535, 65535), "image of 65535x65535 is outside 1..8192 pixels on a side"},
      {"a JPEG of no height", JpegHeader(16, 0), "image of 16x0 is outside"},
      {"a JPEG with its frame header cut off", {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x0b, 0x08}, "not a PNG or JPEG image"},
      {"a bitmap",
       {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0},
       "cannot decode image: not a PNG or JPEG image"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Sprite::Decode(c.bytes, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    // The message has to stay on one line, whatever text the decoder contributed.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Sprite, DecodesJpegToRgba) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_TRUE(surface);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 200, 0));
  // Far more than a 16 x 8 image needs; it is cut down to the written length below.
  std::vector<std::uint8_t> jpeg(64 * 1024);
  SDL_RWops* rw = SDL_RWFromMem(jpeg.data(), static_cast<int>(jpeg.size()));
  const bool saved = IMG_SaveJPG_RW(surface, rw, 0, 95) == 0;
  // The stream position after saving is the number of bytes written. It has to be read before the
  // stream is closed.
  jpeg.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  // Writing JPEG depends on how SDL_image was built, so its absence skips the test. The check
  // waits until the stream and surface are released, since the skip returns at once.
  if (!saved) GTEST_SKIP() << "this SDL_image writes no JPEG: " << IMG_GetError();
  std::string error;
  auto sprite = Sprite::Decode(jpeg, error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->width(), 16);
  EXPECT_EQ(sprite->height(), 8);
  const std::uint32_t pixel = sprite->PixelAt(3, 3);
  // JPEG is lossy, so green may be a little off 200 and red a little above 0. Alpha is compared
  // exactly because JPEG has none and the decoder fills in ff.
  EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xff), 200, 6);
  EXPECT_LT(static_cast<int>(pixel >> 24), 8);
  EXPECT_EQ(pixel & 0xff, 0xffu);
}

TEST(Sprite, LoadsAsAnAssetByPath) {
  UISystem ui;  // registers the loader
  const TempFolder dir("doorstep-sprite");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "icon.png", std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
  std::ofstream(dir / "broken.png") << "not an image";
  // The asset root is shared by the whole process, so it is kept here to be restored at the end.
  const std::string oldRoot = Assets::Root();
  Assets::SetRoot(dir.path());
  std::string error;
  auto sprite = Assets::Load<Sprite>("icon.png", error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->width(), 2);
  EXPECT_FALSE(Assets::Load<Sprite>("broken.png", error));
  // The caller's error has to name the file, since the decoder sees only bytes.
  EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
  Assets::SetRoot(oldRoot);
  // Drops the sprite cached here, so a later load of the same path does not get it.
  Assets::ClearCache();
}

}  // namespace
}  // namespace platform
