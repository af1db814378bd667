/*
 * Tests how anchors, offsets, pivots, parent scale and canvas scale turn into rectangles in screen
 * pixels, and in which order elements are drawn. The canvas is 1000 x 500 with the origin at the
 * lower left, and a Rect is written as x, y, width, height. Most cases build an object under the
 * canvas and compare its ScreenRect with a rectangle worked out by hand.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/ui/UITree.h"

namespace platform {
namespace {

using Layout = testing_support::UIFixture;

TEST_F(Layout, AnchorsPivotAndOffsetsMapToPixels) {
  const struct {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
    Rect expected;
  } cases[] = {
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 500}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 20}, {-30, -40}, {10, 20, 960, 440}},
      {"centred 200x100", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}, {400, 200, 200, 100}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-80, -60}, {0, 0}, {920, 440, 80, 60}},
      {"bottom band", {0, 0}, {1, 0.2f}, {0.5f, 0}, {0, 0}, {0, 0}, {0, 0, 1000, 100}},
  };
  // Each edge is its anchor times the canvas size plus its offset. With margins, x runs from 0 +
  // 10 to 1000 - 30, giving 960; the centred box starts at 500 - 100 = 400 and 250 - 50 = 200; the
  // band is 0.2 x 500 = 100 high. The pivot does not enter, as nothing is scaled.
  for (const auto& c : cases) {
    GameObject& o = engine.CreateObject(c.what, &canvasObject);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.offsetMin = c.offsetMin;
    rt.offsetMax = c.offsetMax;
    EXPECT_EQ(UITree::ScreenRect(o), c.expected) << c.what;
  }
}

TEST_F(Layout, ChildrenNestAndScaleAboutThePivot) {
  GameObject& panel = Box("Panel", 100, 100, 400, 200);
  GameObject& child = engine.CreateObject("Child", &panel);
  auto& rt = child.AddComponent<RectTransform>();
  rt.anchorMin = {0.5f, 0.5f};
  rt.anchorMax = {0.5f, 0.5f};
  rt.SetSizeDelta({100, 40});
  rt.SetAnchoredPosition({50, 0});
  // The panel's centre is (300, 200), so the child is centred on (350, 200) and starts 50 to the
  // left and 20 below.
  EXPECT_EQ(UITree::ScreenRect(child), (Rect{300, 180, 100, 40}));

  // A parent scaled by 2 about its centre (300, 200) doubles the child about that point too.
  panel.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(UITree::ScreenRect(panel), (Rect{-100, 0, 800, 400}));
  // The child's centre was 50 right of the panel's and is now 100, at (400, 200). With its size
  // doubled to 200 x 80 it starts at (300, 160).
  EXPECT_EQ(UITree::ScreenRect(child), (Rect{300, 160, 200, 80}));

  // An object with no RectTransform fills its parent.
  GameObject& plain = engine.CreateObject("Plain", &child);
  EXPECT_EQ(UITree::ScreenRect(plain), UITree::ScreenRect(child));

  GameObject& outside = engine.CreateObject("NotUI");
  // Without a canvas above it an object has no screen rectangle, so the result is empty.
  EXPECT_FALSE(UITree::ScreenRect(outside));
}

TEST_F(Layout, AnchoredPositionAndSizeDeltaAreViewsOfTheOffsets) {
  RectTransform rt;
  rt.pivot = {0, 1};
  rt.offsetMin = {10, -30};
  rt.offsetMax = {50, -10};
  // The size is offsetMax minus offsetMin. The anchored position is where the pivot falls between
  // them, here the left and top edges.
  EXPECT_EQ(rt.sizeDelta(), Vector2(40, 20));
  EXPECT_EQ(rt.anchoredPosition(), Vector2(10, -10));
  rt.SetSizeDelta({60, 40});  // grows away from the pivot (top-left)
  // The top left corner stays at (10, -10), so the new height of 40 reaches down to -50 and the
  // width of 60 reaches 70.
  EXPECT_EQ(rt.offsetMin, Vector2(10, -50));
  EXPECT_EQ(rt.offsetMax, Vector2(70, -10));
  rt.SetAnchoredPosition({0, 0});
  // Moving shifts both offsets by the same (-10, 10), so the size is kept.
  EXPECT_EQ(rt.offsetMin, Vector2(0, -40));
  EXPECT_EQ(rt.offsetMax, Vector2(60, 0));
}

TEST_F(Layout, ReferenceResolutionScalesCanvasUnits) {
  const struct {
    Vector2 reference;
    float match;
    float scale;
  } cases[] = {
      {{0, 0}, 0.0f, 1.0f},      {{500, 250}, 0.0f, 2.0f},         {{2000, 500}, 0.0f, 0.5f},
      {{2000, 500}, 1.0f, 1.0f}, {{2000, 500}, 0.5f, 0.70710678f},
  };
  // A reference of zero leaves the scale at 1. For 2000 x 500 the width ratio is 0.5 and the
  // height ratio 1; match 0 takes the first and 1 the second. Halfway gives the square root of 0.5
  // x 1, about 0.707, and not the plain average of 0.75.
  for (const auto& c : cases) {
    canvas.referenceResolution = c.reference;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.effectiveScaleFactor(), c.scale, 1e-5f);
  }
  canvas.referenceResolution = {500, 250};
  canvas.matchWidthOrHeight = 0;
  GameObject& box = Box("Box", 10, 10, 50, 25);  // canvas units
  EXPECT_EQ(UITree::ScreenRect(box), (Rect{20, 20, 100, 50}));
}

TEST_F(Layout, SafeAreaAnchors) {
  const struct {
    Rect safe;
    AnchorRange anchors;
  } cases[] = {
      {{0, 0, 1000, 500}, {{0, 0}, {1, 1}}},
      {{50, 0, 900, 500}, {{0.05f, 0}, {0.95f, 1}}},
      {{0, 25, 1000, 450}, {{0, 0.05f}, {1, 0.95f}}},
  };
  // The anchors are the safe area's edges as fractions of the screen: 50 / 1000 = 0.05 and 950 /
  // 1000 = 0.95.
  for (const auto& c : cases) {
    const AnchorRange a = Screen::AnchorsFor(c.safe);
    EXPECT_NEAR(a.min.x, c.anchors.min.x, 1e-6f);
    EXPECT_NEAR(a.min.y, c.anchors.min.y, 1e-6f);
    EXPECT_NEAR(a.max.x, c.anchors.max.x, 1e-6f);
    EXPECT_NEAR(a.max.y, c.anchors.max.y, 1e-6f);
  }
  // A stretched panel on those anchors covers the safe area in pixels.
  Screen::SetSafeArea({50, 25, 900, 450});
  GameObject& panel = engine.CreateObject("SafePanel", &canvasObject);
  auto& rt = panel.AddComponent<RectTransform>();
  rt.Stretch();
  rt.SetAnchors(Screen::AnchorsFor(Screen::safeArea()));
  EXPECT_EQ(UITree::ScreenRect(panel), Screen::safeArea());
  // A resize forgets the old safe area.
  Screen::SetSize(800, 600);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 800, 600}));
}

TEST_F(Layout, DrawOrderIsCanvasOrderThenDepthFirst) {
  GameObject& a = Box("A", 0, 0, 10, 10);
  Box("A1", 0, 0, 10, 10, &a);
  Box("B", 0, 0, 10, 10);
  GameObject& hidden = Box("Hidden", 0, 0, 10, 10);
  hidden.SetActive(false);
  GameObject& overlayObject = engine.CreateObject("Overlay");
  // Created last, but its lower order puts it ahead of the fixture's canvas.
  overlayObject.AddComponent<Canvas>().sortingOrder = -1;
  Box("O1", 0, 0, 10, 10, &overlayObject);

  std::vector<std::string> names;
  for (const UIElement& e : UITree::Collect(engine)) names.push_back(e.object->name());
  // Parents come before their children and siblings follow in creation order, so later names are
  // drawn on top. The inactive object is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Overlay", "O1", "Canvas", "A", "A1", "B"}));
}

}  // namespace
}  // namespace platform
