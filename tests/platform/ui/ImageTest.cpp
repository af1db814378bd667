#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

TEST(Image, FillAmountIsHeldWithinZeroAndOne) {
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
  platform::RegisterUiTypes();
  const TypeInfo* info = TypeRegistry::Instance().Find("Image");
  ASSERT_NE(info, nullptr);
  const FieldInfo* field = info->FindField("fillAmount");
  ASSERT_NE(field, nullptr);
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
  Image simple;
  simple.SetFillAmount(0.25f);
  EXPECT_EQ(simple.FilledRect(r), r);
}

TEST(Image, PreserveAspectCentresTheSprite) {
  std::string error;
  Image image;
  image.sprite = Sprite::FromPixels(2, 1, std::vector<std::uint8_t>(8, 255), error);
  ASSERT_TRUE(image.sprite) << error;
  image.preserveAspect = true;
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
  EXPECT_EQ(sprite->PixelAt(0, 0), 0xff0000ffu);
  EXPECT_EQ(sprite->PixelAt(1, 0), 0x0000ff80u);
}

TEST(Sprite, BadDataAndSizesAreRefused) {
  std::string error;
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(Sprite::Decode(junk, error));
  EXPECT_NE(error.find("cannot decode image"), std::string::npos) << error;
  EXPECT_FALSE(Sprite::FromPixels(2, 2, std::vector<std::uint8_t>(15), error));
  EXPECT_EQ(error, "sprite of 2x2 needs 16 bytes of RGBA, got 15");
  EXPECT_FALSE(Sprite::FromPixels(0, 2, {}, error));
}

TEST(Sprite, LoadsAsAnAssetByPath) {
  UISystem ui;  // registers the loader
  const TempFolder dir("doorstep-sprite");
  std::ofstream(dir / "icon.png", std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
  std::ofstream(dir / "broken.png") << "not an image";
  const std::string oldRoot = Assets::Root();
  Assets::SetRoot(dir.path());
  std::string error;
  auto sprite = Assets::Load<Sprite>("icon.png", error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->width(), 2);
  EXPECT_FALSE(Assets::Load<Sprite>("broken.png", error));
  EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
  Assets::SetRoot(oldRoot);
  Assets::ClearCache();
}

}  // namespace
}  // namespace platform
