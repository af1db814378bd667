/*
 * Tests an on-screen joystick whose value can come from a drag, keys, a controller stick or code.
 * Each test feeds input, runs a frame and then compares the joystick's value and often the
 * position of its handle. The fixture's input state lasts from one step to the next, so a drag or
 * key has to be released before the next case starts. Positions are in pixels with y pointing up.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

namespace platform {
namespace {

// A 300 x 300 drag area at the lower left with a centred 200 x 200 ring and a handle.
class JoystickTest : public testing_support::UIFixture {
 protected:
  // Declaration order matters: the ring is created under the area and the handle under the ring,
  // so each parent must exist first.
  GameObject& area = Box("Joystick", 0, 0, 300, 300);
  Joystick& joystick = area.AddComponent<Joystick>();
  GameObject& ring = Box("Ring", 50, 50, 200, 200, &area);
  GameObject& knob = engine.CreateObject("Handle", &ring);
  RectTransform& handle = knob.AddComponent<RectTransform>();

  JoystickTest() {
    joystick.background = ring.GetComponent<RectTransform>();
    joystick.handle = &handle;
    // Half the ring's width, so the handle reaches the rim at full deflection and a drag of 50
    // units reads 0.5.
    joystick.handleRange = 100;
  }

  // Press and movement are fed before a single frame, so one step both starts the drag and applies
  // it. The button is still down on return; call Release before the next drag.
  Vector2 DragTo(Vector2 from, Vector2 to) {
    input.FeedMouseButton(0, true, from.x, from.y);
    input.FeedMouseMotion(to.x, to.y, to.x - from.x, to.y - from.y);
    engine.Frame(kDt);
    return joystick.Value();
  }
  void Release(Vector2 at) {
    input.FeedMouseButton(0, false, at.x, at.y);
    engine.Frame(kDt);
  }
};

void ExpectNear(Vector2 got, Vector2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
}

TEST_F(JoystickTest, DragGivesTheOffsetFromTheRingCentreOverTheRange) {
  // The ring's centre is (150, 150).
  const struct {
    Vector2 to;
    Vector2 value;
  } cases[] = {
      {{150, 150}, {0, 0}},
      {{200, 150}, {0.5f, 0}},
      {{150, 250}, {0, 1}},
      {{150, 450}, {0, 1}},
      {{450, 450}, {0.70710678f, 0.70710678f}},
      {{100, 120}, {-0.5f, -0.3f}},
  };
  // The offset from the centre is divided by 100 and its length is held to 1. (100, 120) is off by
  // (-50, -30) and gives (-0.5, -0.3); (450, 450) is off by (300, 300), too long, and shrinks to
  // 0.707 on each axis.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    ExpectNear(DragTo({150, 150}, c.to), c.value);
    EXPECT_EQ(joystick.Horizontal(), joystick.Value().x);
    // The handle moves by value times range, so it stops at the rim even when the pointer goes
    // further.
    ExpectNear(handle.anchoredPosition(), c.value * 100.0f);
    Release(c.to);
    EXPECT_EQ(joystick.Value(), Vector2(0.0f));
    EXPECT_EQ(handle.anchoredPosition(), Vector2(0.0f));
  }
}

TEST_F(JoystickTest, DeadZoneAndCanvasScaleApply) {
  joystick.deadZone = 0.2f;
  // 15 pixels read 0.15, inside the dead zone of 0.2, and give zero. The 30 pixels below read 0.3
  // and come through as they are, not rescaled from the zone's edge.
  ExpectNear(DragTo({150, 150}, {165, 150}), {0, 0});
  Release({165, 150});
  ExpectNear(DragTo({150, 150}, {180, 150}), {0.3f, 0});
  Release({180, 150});

  // At twice the pixels per canvas unit the same drag counts half.
  canvas.referenceResolution = {500, 250};
  joystick.deadZone = 0;
  // A canvas 1000 wide with a reference of 500 has scale 2, which moves the ring's centre to (300,
  // 300). The 100 pixels are then 50 canvas units, half the range.
  ExpectNear(DragTo({300, 300}, {400, 300}), {0.5f, 0});
  Release({400, 300});
}

TEST_F(JoystickTest, OnlyPressesOnTheAreaDragIt) {
  // The press lands outside the 300 x 300 area, so moving afterwards must not start a drag.
  DragTo({600, 400}, {700, 400});
  EXPECT_FALSE(joystick.dragging());
  EXPECT_EQ(joystick.Value(), Vector2(0.0f));
  Release({700, 400});

  area.AddComponent<CanvasGroup>().interactable = false;
  DragTo({150, 150}, {250, 150});
  EXPECT_FALSE(joystick.dragging());
  Release({250, 150});
}

TEST_F(JoystickTest, KeysAndTheControllerFeedTheSameValues) {
  const struct {
    std::vector<KeyCode> keys;
    Vector2 value;
  } cases[] = {
      {{KeyCode::W}, {0, 1}},
      {{KeyCode::DownArrow}, {0, -1}},
      {{KeyCode::A}, {-1, 0}},
      {{KeyCode::RightArrow}, {1, 0}},
      {{KeyCode::W, KeyCode::D}, {0.70710678f, 0.70710678f}},
      {{KeyCode::A, KeyCode::D}, {0, 0}},
  };
  // Letters and arrows act alike, opposite keys cancel out, and W with D is shortened to length 1
  // like a diagonal drag.
  for (const auto& c : cases) {
    for (KeyCode k : c.keys) input.FeedKey(k, true);
    engine.Frame(kDt);
    ExpectNear(joystick.Value(), c.value);
    for (KeyCode k : c.keys) input.FeedKey(k, false);
    engine.Frame(kDt);
    EXPECT_EQ(joystick.Value(), Vector2(0.0f));
  }

  input.FeedControllerAxis(ControllerAxis::LeftX, 0.1f);  // inside the stick's dead zone
  engine.Frame(kDt);
  EXPECT_EQ(joystick.Value(), Vector2(0.0f));
  input.FeedControllerAxis(ControllerAxis::LeftX, -0.6f);
  input.FeedControllerAxis(ControllerAxis::LeftY, 0.8f);
  engine.Frame(kDt);
  // This stick position has length 1 already, so it comes through unchanged.
  ExpectNear(joystick.Value(), {-0.6f, 0.8f});

  // A drag wins over the stick while it lasts.
  ExpectNear(DragTo({150, 150}, {200, 150}), {0.5f, 0});
  Release({200, 150});
  // The axes were never fed back to zero, so the stick takes over again once the drag ends.
  ExpectNear(joystick.Value(), {-0.6f, 0.8f});

  joystick.controller = false;
  // No frame runs in between: switching the controller off affects the value at once.
  EXPECT_EQ(joystick.Value(), Vector2(0.0f));
}

TEST_F(JoystickTest, ValueSetInCodeHoldsUntilReleased) {
  joystick.SetValue({0.25f, -3.0f});
  engine.Frame(kDt);
  // Each axis is clamped by itself, so -3 becomes -1 and 0.25 is kept. The result is longer than
  // 1, which a drag would not allow.
  EXPECT_EQ(joystick.Value(), Vector2(0.25f, -1.0f));
  ExpectNear(handle.anchoredPosition(), {25, -100});
  joystick.SetValue({0, 0});
  EXPECT_EQ(joystick.Value(), Vector2(0.0f));
}

TEST_F(JoystickTest, SwitchingTheJoystickOffEndsTheDrag) {
  DragTo({150, 150}, {250, 150});
  ASSERT_TRUE(joystick.dragging());
  area.SetActive(false);
  // Checked without running a frame, and with the mouse button still down: the switch-off itself
  // has to end the drag.
  EXPECT_FALSE(joystick.dragging());
  EXPECT_EQ(joystick.Value(), Vector2(0.0f));
}

TEST_F(JoystickTest, HandlesFollowWithoutScanningTheScene) {
  for (int i = 0; i < 50; ++i) engine.CreateObject("Scenery");
  // Taken after the scenery is created, so only scans made by the joystick's own work could raise
  // the count.
  const auto scans = engine.sceneScans();
  joystick.SetValue({0.5f, 0.0f});
  engine.RunFrames(3, kDt);
  ExpectNear(handle.anchoredPosition(), {50, 0});
  area.SetActive(false);
  // A value set while switched off is kept, and the handle takes it up in the first frame after
  // switching back on.
  joystick.SetValue({-0.5f, 0.0f});
  engine.Frame(kDt);
  ExpectNear(handle.anchoredPosition(), {50, 0});  // a switched-off joystick leaves its handle
  area.SetActive(true);
  engine.Frame(kDt);
  ExpectNear(handle.anchoredPosition(), {-50, 0});
  EXPECT_EQ(engine.sceneScans(), scans);
}

}  // namespace
}  // namespace platform
