/*
 * Checks what a clip does as frames pass: curves write to transforms, fields, record members and
 * flags, and events call behaviour methods. Each test plays a controller on the scene's object in
 * 1/60 s frames and compares values or journal entries. A default state is already 1/60 s in after
 * the first frame, whereas the fade set off by a trigger stands at its first key then, so the
 * fade's frame counts are one higher.
 */
#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Reflect.h"

using anim_test::Journal;
using anim_test::Scene;
using anim_test::Swatch;

namespace {
constexpr float kFrame = 1.0f / 60;

// Stands in for the UI image, under its name, so that the shipped fade controller can be played here.
class FakeImage : public platform::Behaviour {
 public:
  platform::Color color;
};
DOORSTEP_TYPE_NAMED(FakeImage, "Image") { r.Field("color", &FakeImage::color); }
DOORSTEP_REGISTER_AT_START(FakeImage);
}  // namespace

TEST(AnimationClips, TheFadeAnimatesAlphaAndCallsDisableImageAtItsEnd) {
  // This controller only satisfies the Scene constructor; the shipped fade replaces it before any
  // frame runs.
  Scene s("{\"states\": [{\"name\": \"Idle\"}]}");
  std::string error;
  s.animator.controller =
      platform::AnimatorController::LoadFile(std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/Fade.json", error);
  ASSERT_NE(s.animator.controller, nullptr) << error;
  auto& image = s.object.AddComponent<FakeImage>();
  Journal journal;
  // The Swatch is here as the event's target: it registers DisableImage, which FakeImage does not.
  s.object.AddComponent<Swatch>().journal = &journal;

  s.animator.SetTrigger("FadeOut");
  s.engine.Frame(kFrame);  // frame 1: the fade starts at its first key
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  s.engine.RunFrames(30, kFrame);  // 0.5 s into the clip
  EXPECT_NEAR(image.color.a, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(image.color.r, 1.0f) << "only alpha is animated";
  // Frame 60 is 59/60 s into the clip, the last one before its end, so no event may have come yet.
  s.engine.RunFrames(29, kFrame);
  EXPECT_TRUE(journal.empty());
  s.engine.Frame(kFrame);  // frame 61: 1 s into the clip
  EXPECT_EQ(journal, Journal{"DisableImage @61"});
  EXPECT_FLOAT_EQ(image.color.a, 0.0f) << "the last key is written on the frame the clip ends";
  EXPECT_EQ(s.animator.GetCurrentAnimatorStateInfo(0).name, "Idle");
  s.engine.RunFrames(60, kFrame);
  EXPECT_EQ(journal.size(), 1u) << "a clip that does not loop calls its event once";
}

TEST(AnimationClips, CurvesReachChildrenFieldsRecordsAndFlags) {
  Scene s(R"({"clips": [{"name": "C", "length": 1, "curves": [
      {"path": "Arm/Hand", "property": "localPosition.y", "keys": [[0, 0], [1, 2]]},
      {"path": "Arm", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 270]]},
      {"path": "Arm", "property": "localScale.x", "keys": [[0, 1], [1, 3]]},
      {"component": "Swatch", "field": "tint.strength", "keys": [[0, 0], [1, 10]]},
      {"component": "Swatch", "field": "step", "keys": [[0, 0], [1, 4]]},
      {"component": "Swatch", "field": "color.g", "keys": [[0, 0], [1, 1]], "interpolation": "constant"},
      {"component": "Swatch", "field": "enabled", "keys": [[0, 1], [0.5, 0]]},
      {"path": "Arm/Hand", "property": "active", "keys": [[0, 1], [0.75, 0]]}
    ]}], "states": [{"name": "A", "clip": "C"}]})");
  auto& arm = s.engine.CreateObject("Arm", &s.object);
  auto& hand = s.engine.CreateObject("Hand", &arm);
  auto& swatch = s.object.AddComponent<Swatch>();
  // Called once the children and the Swatch exist, since curves find their targets by child path
  // and component name.
  s.animator.Rebind();

  s.engine.RunFrames(24, kFrame);  // 0.4 s: the default state plays from the first frame on
  EXPECT_NEAR(hand.transform().localPosition().y, 0.8f, 1e-5);
  // 0.4 of 270 is 108: the angle runs through the degrees as written, not the short way round,
  // which would pass through -36.
  EXPECT_NEAR(arm.transform().localEulerAngles().y, 108.0f, 1e-3);
  EXPECT_NEAR(arm.transform().localScale().x, 1.8f, 1e-5);
  EXPECT_NEAR(swatch.tint.strength, 4.0f, 1e-4);
  EXPECT_EQ(swatch.step, 2) << "1.6 rounds to 2";
  EXPECT_FLOAT_EQ(swatch.color.g, 0.0f) << "constant keys hold";
  EXPECT_TRUE(swatch.enabled());
  EXPECT_TRUE(hand.activeSelf());
  s.engine.RunFrames(36, kFrame);  // 1.0 s
  EXPECT_FALSE(swatch.enabled());
  EXPECT_FALSE(hand.activeSelf());
  // The clip switched the Swatch off at 0.5 s, yet its fields are still written: the key at 1 s
  // arrives.
  EXPECT_FLOAT_EQ(swatch.color.g, 1.0f);
  EXPECT_NEAR(arm.transform().localEulerAngles().y, 270.0f, 1e-3);
}

TEST(AnimationClips, LoopingClipsCallTheirEventsOnEveryPassWithTheirArgument) {
  Scene s(R"({"clips": [{"name": "C", "length": 0.5, "loop": true, "events": [
      {"time": 0, "function": "Mark", "int": 0}, {"time": 0.25, "function": "Mark", "int": 1}]}],
    "states": [{"name": "A", "clip": "C"}]})");
  Journal journal;
  s.object.AddComponent<Swatch>().journal = &journal;
  s.engine.RunFrames(60, kFrame);  // the default state plays from frame 1: frame k is k/60 s in
  // The clip is 30 frames long, so the event at 0.25 s falls on frames 15 and 45 and the one at 0
  // on frames 30 and 60. Frame 1 calls it too, although the clip is then already 1/60 s in.
  const Journal expected{"Mark 0 @1", "Mark 1 @15", "Mark 0 @30", "Mark 1 @45", "Mark 0 @60"};
  EXPECT_EQ(journal, expected);
}

TEST(AnimationClips, AMissingTargetIsReportedAndSkipped) {
  platform::LogCapture log;
  Scene s(R"({"clips": [{"name": "C", "length": 1, "curves": [
      {"path": "Nobody", "property": "localPosition.x", "keys": [[0, 5]]},
      {"component": "Swatch", "field": "colour.a", "keys": [[0, 5]]},
      {"component": "Swatch", "field": "alpha", "keys": [[0, 5]]}]}],
    "states": [{"name": "A", "clip": "C"}]})");
  // With the component present, the misspelt curve fails on its field and not on a missing Swatch.
  auto& swatch = s.object.AddComponent<Swatch>();
  s.engine.Frame(kFrame);
  EXPECT_TRUE(log.Contains("Animator 'Actor': clip 'C' animates a property but there is no child 'Nobody'"));
  EXPECT_TRUE(log.Contains("Animator 'Actor': clip 'C' animates Swatch.colour.a but Swatch has no field 'colour'"));
  // A curve with a single key gives that key's value from the first frame on.
  EXPECT_FLOAT_EQ(swatch.alpha, 5.0f) << "the curves that bind still play";
}
