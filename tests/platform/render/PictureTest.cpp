/*
 * Draws on small in-memory pictures and reads single pixels back to check shapes, blending, text
 * and PNG output. Most tests start from a white picture made by Blank, draw on it, and compare
 * pixels with a small tolerance; the PNG is loaded again through SDL_image, so the saved file is
 * judged by another reader. Failures covered are a missing font, a folder that does not exist and
 * sizes out of range.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Picture.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Sets only the size and background; other settings, the font path among them, keep their
// defaults.
PictureSettings Settings(int w, int h) {
  PictureSettings s;
  s.width = w;
  s.height = h;
  s.background = kWhite;
  return s;
}

// The default size of 40 by 30 is what the shape coordinates below are laid out for.
std::unique_ptr<Picture> Blank(int w = 40, int h = 30) {
  std::string error;
  auto p = Picture::Create(Settings(w, h), error);
  EXPECT_TRUE(p) << error;
  return p;
}

// The tolerance of 0.02 is about 5 steps of 255, enough for the rounding of 8-bit channels and far
// too little to confuse two test colours.
bool Near(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f &&
         std::fabs(a.a - b.a) < 0.02f;
}

std::string Show(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

}  // namespace

TEST(Picture, EachShapeCoversItsPixelsAndNoOthers) {
  struct Case {
    const char* shape;
    void (*draw)(Picture&);
    std::vector<std::pair<int, int>> inside;
    std::vector<std::pair<int, int>> outside;
  };
  // Outside points sit close to the border or in the bounding box, where a wrong shape would show.
  // The rectangle from x = 10, 8 wide, covers 10 to 17 and leaves out 18.
  const Case cases[] = {
      {"rectangle",
       [](Picture& p) {
         p.FillRect({10, 5}, {8, 4}, kRed);
       },
       {{10, 5}, {17, 8}},
       {{9, 5}, {18, 8}, {12, 9}}},
      {"triangle",
       [](Picture& p) {
         // The long side is the line x + y = 20, so (15, 15) is in the bounding box but outside
         // the triangle.
         const Vector2 t[] = {{0, 0}, {20, 0}, {0, 20}};
         p.FillTriangles(t, kRed);
       },
       {{2, 2}, {8, 8}},
       {{15, 15}, {30, 2}}},
      {"fan",
       [](Picture& p) {
         const Vector2 fan[] = {{20, 15}, {30, 5}, {35, 15}, {30, 25}};
         p.FillFan(fan, kRed);
       },
       {{25, 15}, {32, 15}},
       {{15, 15}, {37, 15}}},
      {"circle",
       [](Picture& p) {
         // The point (25, 20) is only 5 away on each axis but 7.07 from the centre, so a filled
         // square would be caught.
         p.FillCircle({20, 15}, 6, kRed);
       },
       {{20, 15}, {25, 15}, {20, 10}},
       {{27, 15}, {25, 20}}},
      {"line",
       [](Picture& p) {
         p.Line({5, 10}, {35, 10}, 3, kRed);
       },
       {{6, 10}, {34, 9}},
       {{20, 13}, {2, 10}, {38, 10}}},
  };
  for (const Case& c : cases) {
    // Every shape gets a new picture, so ink from one case cannot satisfy or spoil the next.
    auto p = Blank();
    c.draw(*p);
    for (auto [x, y] : c.inside) EXPECT_TRUE(Near(p->PixelAt(x, y), kRed)) << c.shape << " at " << x << "," << y;
    for (auto [x, y] : c.outside) EXPECT_TRUE(Near(p->PixelAt(x, y), kWhite)) << c.shape << " at " << x << "," << y;
  }
}

TEST(Picture, TranslucentShapesBlendOverWhatIsThere) {
  auto p = Blank();
  p->FillRect({0, 0}, {40, 30}, kBlue);
  // Half red over blue gives 0.5 of each, and the picture's alpha stays 1.
  p->FillRect({0, 0}, {20, 30}, Color{1, 0, 0, 0.5f});
  EXPECT_TRUE(Near(p->PixelAt(5, 5), Color{0.5f, 0, 0.5f, 1})) << Show(p->PixelAt(5, 5));
  EXPECT_TRUE(Near(p->PixelAt(30, 5), kBlue));
  // Two triangles share the diagonal that runs through pixel (30, 15). If both painted it, green
  // would be 0.25 + 0.75 * 0.25 = 0.44 instead of 0.25, so this also checks that a shared edge is
  // blended once.
  const Vector2 t[] = {{20, 0}, {40, 0}, {40, 30}, {20, 0}, {40, 30}, {20, 30}};
  p->FillTriangles(t, Color{0, 1, 0, 0.25f});
  EXPECT_TRUE(Near(p->PixelAt(30, 15), Color{0, 0.25f, 0.75f, 1})) << Show(p->PixelAt(30, 15));
}

TEST(Picture, TextIsDrawnInsideTheBoxItMeasures) {
  auto p = Blank(200, 40);
  const Vector2 size = p->TextSize("Bell 1", 16);
  ASSERT_GT(size.x, 10.0f) << "the font is missing (fonts-dejavu-core)";
  ASSERT_TRUE(p->Text({50, 10}, "Bell 1", 16, Color{0, 0, 0, 1}));
  int dark = 0, strays = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool inBox = x >= 50 && y >= 10 && x < 50 + size.x && y < 10 + size.y;
      // The text is black on white, so a red value below half means ink; faint antialiased pixels
      // are not counted.
      const bool inked = p->PixelAt(x, y).r < 0.5f;
      dark += inked && inBox;
      strays += inked && !inBox;
    }
  // Without this, text that drew nothing would pass the check for strays.
  EXPECT_GT(dark, 20);
  EXPECT_EQ(strays, 0);
  EXPECT_TRUE(p->Text({0, 0}, "", 16, kRed)) << "nothing to draw is no failure";

  std::string error;
  PictureSettings noFont = Settings(10, 10);
  // A bad font path does not stop the picture from being created; only text fails, with a false
  // result and a size of zero.
  noFont.fontPath = "/no/such/font.ttf";
  auto fontless = Picture::Create(noFont, error);
  ASSERT_TRUE(fontless) << error;
  EXPECT_FALSE(fontless->Text({0, 0}, "x", 12, kRed));
  EXPECT_EQ(fontless->TextSize("x", 12), Vector2(0.0f));
}

TEST(Picture, SavesAPngThatReadsBackPixelForPixel) {
  auto p = Blank(16, 8);
  p->FillRect({0, 0}, {8, 8}, kRed);
  const TempFolder dir("doorstep-picture");
  const std::string path = dir / "p.png";
  std::string error;
  ASSERT_TRUE(p->SavePng(path, error)) << error;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // After conversion the bytes lie in the order red, green, blue, alpha on any machine, whatever
  // layout the loader chose, so they can be indexed directly.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 16);
  EXPECT_EQ(rgba->h, 8);
  const auto* px = static_cast<const unsigned char*>(rgba->pixels);
  EXPECT_EQ(px[0], 255);  // red at the left
  EXPECT_EQ(px[1], 0);
  // Four bytes a pixel: this is the green byte of pixel 12 in the top row, 255 in white but 0 in
  // red.
  EXPECT_EQ(px[12 * 4 + 1], 255);  // white at the right
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);

  EXPECT_FALSE(p->SavePng(dir / "no/such/folder/p.png", error));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test and
  // leaves the rest of the message free.
  EXPECT_EQ(error.rfind(dir / "no/such/folder/p.png: cannot write the PNG", 0), 0u) << error;
}

TEST(Picture, RefusesASizeItCannotHold) {
  // Zero, a negative side and one past the limit. The message spells the limit out as 16384, so a
  // change to kMaxSide changes the text expected below.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {Picture::kMaxSide + 1, 10}}) {
    std::string error;
    EXPECT_EQ(Picture::Create(Settings(w, h), error), nullptr);
    EXPECT_NE(error.find("each side must be 1 to 16384"), std::string::npos) << error;
  }
}
