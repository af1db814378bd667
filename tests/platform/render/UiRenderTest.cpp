/*
 * Draws UI objects through the real window and checks the pixels that come back. Each test builds
 * a canvas with images or text under it, draws a frame and samples points whose colour follows
 * from the layout arithmetic on a 320 x 240 screen. Positions are given as the UI measures them,
 * from the bottom left, and are flipped to the frame's top-left rows on reading. Tests that run a
 * table start every case with a new engine, while others change a component between frames to see
 * that the next frame follows.
 */
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "tests/platform/render/RenderFixture.h"

using namespace platform;
using render_test::RenderFixture;
using render_test::Rgb;

namespace {

class UiRender : public RenderFixture {
 protected:
  GameObject& AddCanvas(float scaleFactor = 1) {
    GameObject& o = engine->CreateObject("Canvas");
    // The scale factor turns canvas units into screen pixels: at 2, an offset of 10 lands on pixel
    // 20.
    o.AddComponent<Canvas>().scaleFactor = scaleFactor;
    return o;
  }
  // An image anchored at anchorMin..anchorMax with the given offsets (canvas units).
  Image& AddImage(GameObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax,
                  Color color) {
    GameObject& o = engine->CreateObject("Image", &parent);
    auto& rt = o.AddComponent<RectTransform>();
    // An edge lies at its anchor's fraction of the parent plus its offset. Equal anchors give a
    // fixed size, and anchors 0 and 1 stretch with the parent.
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.offsetMin = offsetMin;
    rt.offsetMax = offsetMax;
    auto& image = o.AddComponent<Image>();
    image.color = color;
    return image;
  }
  // A pixel by screen coordinates with the origin at the bottom left, as the UI measures them.
  static Rgb AtUi(const FrameImage& f, int x, int y) { return At(f, x, f.height - 1 - y); }
  // The limits allow for small rounding but not for a half-covered pixel: green at half strength
  // over black is about 128, well short of 200.
  static bool IsGreen(const Rgb& c) { return c.g > 200 && c.r < 60 && c.b < 60; }
};

}  // namespace

TEST_F(UiRender, RectanglesLandOnTheScreenPixelsTheLayoutComputes) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    float scale;
    Rect expected;  // screen pixels, origin bottom-left
  };
  // For the stretched case, x runs from 0 + 10 to 320 - 30 = 290, a width of 280, and y from 20 to
  // 240 - 40 = 200, a height of 180. AtUi does not check its bounds, so an expected rectangle must
  // leave at least one pixel free on every side for the outside samples.
  const Case cases[] = {
      {"bottom-left anchored", {0, 0}, {0, 0}, {20, 30}, {120, 80}, 1, {20, 30, 100, 50}},
      {"top-right anchored", {1, 1}, {1, 1}, {-60, -40}, {-10, -10}, 1, {260, 200, 50, 30}},
      {"stretched with margins", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, 1, {10, 20, 280, 180}},
      {"canvas scale 2", {0, 0}, {0, 0}, {10, 10}, {40, 30}, 2, {20, 20, 60, 40}},
  };
  for (const auto& c : cases) {
    // Without a new engine the green images of earlier cases would still be drawn and could spoil
    // the outside checks.
    FreshEngine();
    GameObject& canvas = AddCanvas(c.scale);
    AddImage(canvas, c.anchorMin, c.anchorMax, c.offsetMin, c.offsetMax, {0, 1, 0, 1});
    const FrameImage f = DrawFrame();
    const int x0 = static_cast<int>(c.expected.x), y0 = static_cast<int>(c.expected.y);
    // The far edges are exclusive, hence the - 1: x 20 with width 100 covers pixels 20 to 119, and
    // 120 is the first one outside.
    const int x1 = static_cast<int>(c.expected.xMax()) - 1, y1 = static_cast<int>(c.expected.yMax()) - 1;
    // Every corner pixel is inside; the pixels just beyond each edge are not.
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
      EXPECT_TRUE(IsGreen(AtUi(f, x, y))) << c.what << ": inside at " << x << "," << y;
    const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    for (auto [x, y] : {std::pair{x0 - 1, midY}, {x1 + 1, midY}, {midX, y0 - 1}, {midX, y1 + 1}})
      EXPECT_FALSE(IsGreen(AtUi(f, x, y))) << c.what << ": outside at " << x << "," << y;
  }
}

TEST_F(UiRender, FilledImagesShowOnlyTheirFilledPart) {
  struct Case {
    const char* what;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 on, off;  // fractions of the 100 x 100 image, from its bottom left
  };
  // Origin 0 is the left or the bottom and 1 the right; for the radial fill 0 is the bottom and 2
  // the top. Clockwise from the bottom, a quarter sweeps the lower left, so {0.3, 0.3} is filled.
  // Three quarters clockwise from the top leave only the upper left empty, where {0.3, 0.7} lies.
  const Case cases[] = {
      {"horizontal half from the left", Image::FillMethod::Horizontal, 0, true, 0.5f, {0.3f, 0.5f}, {0.7f, 0.5f}},
      {"horizontal half from the right", Image::FillMethod::Horizontal, 1, true, 0.5f, {0.7f, 0.5f}, {0.3f, 0.5f}},
      {"vertical quarter from the bottom", Image::FillMethod::Vertical, 0, true, 0.25f, {0.5f, 0.1f}, {0.5f, 0.4f}},
      {"radial quarter from the bottom, clockwise",
       Image::FillMethod::Radial360,
       0,
       true,
       0.25f,
       {0.3f, 0.3f},
       {0.7f, 0.3f}},
      {"radial quarter from the bottom, anticlockwise",
       Image::FillMethod::Radial360,
       0,
       false,
       0.25f,
       {0.7f, 0.3f},
       {0.3f, 0.3f}},
      {"radial three quarters from the top", Image::FillMethod::Radial360, 2, true, 0.75f, {0.3f, 0.3f}, {0.3f, 0.7f}},
  };
  for (const auto& c : cases) {
    FreshEngine();
    Image& image = AddImage(AddCanvas(), {0, 0}, {0, 0}, {100, 50}, {200, 150}, {0, 1, 0, 1});
    image.type = Image::Type::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.SetFillAmount(c.amount);
    const FrameImage f = DrawFrame();
    // Turns a fraction into a pixel of the image, whose bottom left is at 100, 50: {0.3, 0.5}
    // becomes pixel 130, 100.
    auto at = [&](Vector2 p) { return AtUi(f, 100 + static_cast<int>(p.x * 100), 50 + static_cast<int>(p.y * 100)); };
    EXPECT_TRUE(IsGreen(at(c.on))) << c.what;
    EXPECT_FALSE(IsGreen(at(c.off))) << c.what;
  }
}

TEST_F(UiRender, CanvasGroupAlphaFadesItsImagesAndAFullScreenFadeCoversTheScene) {
  AddCamera({0, 2, -5}, {0, 0, 0});
  GameObject& canvas = AddCanvas();
  GameObject& group = engine->CreateObject("Group", &canvas);
  auto& fade = group.AddComponent<CanvasGroup>();
  fade.alpha = 0.5f;
  // The group has no RectTransform of its own, yet the image's 0 to 1 anchors must still span the
  // whole screen, which the sample at 5, 5 near the corner confirms at the end.
  AddImage(group, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1, 1, 1});
  // Nothing but the camera is in the scene, so the background colour is all that lies behind the
  // image. At alpha 0.5 a sky channel of 0.2 would become 0.5 + 0.5 * 0.2 = 0.6, or 153.
  const Color sky = Camera::main()->backgroundColor;
  FrameImage f = DrawFrame();
  const Rgb half = AtUi(f, 160, 120);
  // Half white over the sky.
  EXPECT_NEAR(half.r, 255 * (0.5f + 0.5f * sky.r), 3);
  EXPECT_NEAR(half.b, 255 * (0.5f + 0.5f * sky.b), 3);
  fade.alpha = 0;
  f = DrawFrame();
  EXPECT_NEAR(AtUi(f, 160, 120).r, 255 * sky.r, 2) << "alpha 0 hides the subtree";
  fade.alpha = 1;
  f = DrawFrame();
  const Rgb full = AtUi(f, 5, 5);
  // No channel can exceed 255, so the sum reaches 765 only when all three are full.
  EXPECT_EQ(full.r + full.g + full.b, 3 * 255) << "an opaque full-screen image covers everything";
}

TEST_F(UiRender, TextIsDrawnInsideItsRectangleAndRenderedOnceWhileUnchanged) {
  GameObject& canvas = AddCanvas();
  GameObject& label = engine->CreateObject("Label", &canvas);
  auto& rt = label.AddComponent<RectTransform>();
  // Both anchors sit in the canvas's corner, so the offsets are the rectangle itself: x 40 to 280
  // and y 100 to 160, the same bounds the pixel count uses.
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.offsetMin = {40, 100};
  rt.offsetMax = {280, 160};
  auto& text = label.AddComponent<Text>();
  text.SetText("Level 01");
  text.fontSize = 32;
  text.alignment = Text::Alignment::MiddleCenter;
  text.color = Color{1, 1, 0, 1};
  FrameImage f = DrawFrame();
  int inside = 0, outside = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const Rgb c = AtUi(f, x, y);
      // Faint pixels on the smoothed glyph edges fall below these limits and count neither as
      // inside nor as outside.
      const bool yellow = c.r > 150 && c.g > 150 && c.b < 100;
      if (!yellow) continue;
      (x >= 40 && x < 280 && y >= 100 && y < 160 ? inside : outside)++;
    }
  EXPECT_GT(inside, 150) << "the glyphs cover a good part of a 32 px line";
  EXPECT_EQ(outside, 0);
  // The count is taken after the first frame, which had to render the text once, so any later rise
  // comes from the frames that follow.
  const auto renders = render->stats().textRenders;
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(render->stats().textRenders, renders) << "cached while unchanged";
  // The new text has the same length as the old one, so a cache that compared only lengths would
  // fail here.
  text.SetText("Level 02");
  DrawFrame();
  EXPECT_EQ(render->stats().textRenders, renders + 1);
}

TEST_F(UiRender, SpritesAreDrawnTopRowUp) {
  // 2 x 2: red, green on the top row; blue, white below.
  std::string error;
  // Four bytes per pixel, red, green, blue and alpha, with the top row first, while the UI's y
  // grows upwards. Red must therefore appear at the higher y, 125, and blue at 75.
  auto sprite = Sprite::FromPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, error);
  ASSERT_TRUE(sprite) << error;
  // White as the image colour leaves the sprite's own colours as they are.
  Image& image = AddImage(AddCanvas(), {0, 0}, {0, 0}, {100, 50}, {200, 150}, {1, 1, 1, 1});
  image.sprite = sprite;
  const FrameImage f = DrawFrame();
  // Texel centres sit at the quarter points of the image.
  const Rgb topLeft = AtUi(f, 125, 125), topRight = AtUi(f, 175, 125), bottomLeft = AtUi(f, 125, 75);
  EXPECT_TRUE(topLeft.r > 200 && topLeft.g < 60) << topLeft.r << "," << topLeft.g << "," << topLeft.b;
  EXPECT_TRUE(topRight.g > 200 && topRight.r < 60);
  EXPECT_TRUE(bottomLeft.b > 200 && bottomLeft.r < 60);
}

TEST_F(UiRender, AnOutlineRunsJustInsideTheEdgeAndAFrameShowsWhatLiesBehindIt) {
  GameObject& canvas = AddCanvas();
  Image& box = AddImage(canvas, {0, 0}, {0, 0}, {20, 20}, {120, 100}, {0, 0, 1, 1});
  box.outlineColor = Color{1, 0, 0, 1};
  box.outlineWidth = 4;
  // A frame only: a transparent fill inside a green border.
  Image& frame = AddImage(canvas, {0, 0}, {0, 0}, {160, 20}, {260, 120}, {0, 0, 0, 0});
  frame.outlineColor = Color{0, 1, 0, 1};
  frame.outlineWidth = 3;
  const FrameImage f = DrawFrame();
  // The box starts at x 20 and its outline is 4 wide, covering pixels 20 to 23: 22 is on it, 70 is
  // well inside the fill and 18 is just outside the box. An outline centred on the edge would also
  // colour 18.
  const Rgb edge = AtUi(f, 22, 60), inside = AtUi(f, 70, 60), beyond = AtUi(f, 18, 60);
  EXPECT_TRUE(edge.r > 200 && edge.b < 60) << edge.r << "," << edge.g << "," << edge.b;
  EXPECT_TRUE(inside.b > 200 && inside.r < 60) << inside.r << "," << inside.g << "," << inside.b;
  EXPECT_LT(beyond.r, 60);
  // The frame's border covers x 160 to 162, so 161 is its middle pixel. It must show even though
  // the fill's alpha is 0.
  EXPECT_TRUE(IsGreen(AtUi(f, 161, 70)));
  EXPECT_FALSE(IsGreen(AtUi(f, 210, 70))) << "the middle of a frame shows what lies behind it";
}

TEST_F(UiRender, ATextsPlateIsAsWideAsItsGlyphsNotItsRectangle) {
  GameObject& canvas = AddCanvas();
  GameObject& o = engine->CreateObject("Message", &canvas);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.offsetMin = {10, 100};
  rt.offsetMax = {310, 140};
  auto& text = o.AddComponent<Text>();
  text.SetText("Hi");
  text.fontSize = 24;
  text.alignment = Text::Alignment::MiddleCenter;
  text.color = Color{1, 1, 1, 1};
  text.backing = Color{0, 0, 1, 1};
  text.backingPadding = {8, 4};
  const FrameImage f = DrawFrame();
  // Round the middle the plate shows; near the rectangle's ends, past the glyphs and their
  // padding, it does not.
  int plate = 0;
  for (int x = 10; x < 310; ++x) {
    // Row 106 is 14 px below the middle of the rectangle. The letters of "Hi" do not reach below
    // their baseline, so the row crosses the plate with little or no white to break the count.
    const Rgb c = AtUi(f, x, 106);
    plate += c.b > 200 && c.r < 60;
  }
  EXPECT_GT(plate, 20);
  // A plate as wide as the rectangle would count about 300 pixels here.
  EXPECT_LT(plate, 100) << "the plate spans the two letters and their padding";
  const Rgb end = AtUi(f, 20, 120);
  EXPECT_FALSE(end.b > 200 && end.r < 60);
}
