/*
 * Plays a bell ring from the walk up to the bell to the next target, in a level with physics.
 * Entering the bell's volume names the bell in ringBellRef and shows the button; the press then
 * starts a ring that runs over many frames: a glide, a gesture with the sound, and the count. A
 * tagged visitor sets off the volume in place of the player object, so the player can wait
 * elsewhere and the glide has a distance to cover. The tests step frames and look in between, and
 * some cut in with a pause or a catch.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/interaction/BellRing.h"
#include "game/interaction/BellTrigger.h"
#include "game/interaction/CanvasHandler.h"
#include "game/watchers/FollowAI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;

namespace {

const Vector3 kBellAt{3, 0, 5};

// A level with one bell (facing +x), its volume, marker and sound, the resident of its house, the
// HUD's ring button and a tagged body that walks in and out of the volume.
struct Street {
  // Its engine creates the objects that the pointers below refer to, so they are valid as long as
  // this member lives.
  leveltest::LevelFixture f;
  BellRing* bell = nullptr;
  GameObject* marker = nullptr;
  BoxCollider* volume = nullptr;
  AudioSource* sound = nullptr;
  GameObject* resident = nullptr;
  Button* ringButton = nullptr;
  CanvasHandler* handler = nullptr;
  GameObject* visitor = nullptr;

  explicit Street(const std::string& visitorTag = "Player") {
    f.engine.AddSystem(std::make_unique<PhysicsSystem>());
    GameObject& b = f.engine.CreateObject("Bell");
    b.transform().SetPosition(kBellAt);
    b.transform().SetRotation(Quat::Euler(0, 90, 0));
    bell = &b.AddComponent<BellRing>();
    sound = &b.AddComponent<AudioSource>();
    // No voice may play before the ring, because the timeline test takes the first voice as the
    // sign that the gesture has begun.
    sound->playOnAwake = false;
    sound->clip = AudioClip::Tone(1.2f, 880.0f, "bell");
    marker = &f.engine.CreateObject("Marker", &b);
    // A child of the bell without a position of its own, so the volume stands where the bell
    // stands. It reaches 0.6 to each side in x and z, and from 0 to 2 in height.
    GameObject& v = f.engine.CreateObject("BellTrigger", &b);
    volume = &v.AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->center = Vector3(0, 1, 0);
    volume->size = Vector3(1.2f, 2, 1.2f);
    v.AddComponent<BellTrigger>().bellRing = bell;
    // Created switched off, so that a test can see the ring let the resident out.
    resident = &f.engine.CreateObject("Resident", nullptr, false);
    bell->_AI = &resident->AddComponent<FollowAI>();
    bell->patticleEffect = marker;
    bell->bellTrigger = volume;
    bell->audioSource = sound;

    ringButton = &f.engine.CreateObject("RingBell", f.hud, false).AddComponent<Button>();
    f.cm->ringBell = ringButton;
    handler = &f.cm->gameObject().AddComponent<CanvasHandler>();

    visitor = &f.engine.CreateObject("Visitor");
    visitor->SetTag(visitorTag);
    visitor->transform().SetPosition({-20, 0, 0});
    auto& body = visitor->AddComponent<Rigidbody>();
    // The tests move the visitor by its transform, so neither forces nor gravity may shift it in
    // between.
    body.isKinematic = true;
    body.useGravity = false;
    auto& capsule = visitor->AddComponent<CapsuleCollider>();
    capsule.center = Vector3(0, 0.9f, 0);

    // Height 0.3 and a turn of 200 degrees differ from the bell's 0 and 90. The glide therefore
    // has to turn the player, and a change of height would be noticed.
    f.player->transform().SetPosition({0, 0.3f, 0});
    f.player->transform().SetRotation(Quat::Euler(0, 200, 0));
    f.engine.RunFrames(2, kDt);  // the level runs; the arrow points at the first target
  }
  // The 0.1 s gives physics six frames to report entering or leaving before the test looks.
  void Visit(Vector3 at) {
    visitor->transform().SetPosition(at);
    f.Run(0.1f);
  }
  bool buttonShown() const { return ringButton->gameObject().activeSelf(); }
  bool arrowShown() const { return f.arrow->gameObject().activeSelf(); }
  bool locked() const { return f.player->lockMovement && f.player->lockRotation; }
  /// Frames until the bell has counted; returns the time it did.
  double RunUntilCounted(double limit = 5.0) {
    // The limit keeps a count that never comes from hanging the test. The caller then gets the
    // time of the limit, and its own checks fail.
    const double until = Time::timeAsDouble() + limit;
    while (f.bellText->text() != "1/3" && Time::timeAsDouble() < until) f.engine.Frame(kDt);
    return Time::timeAsDouble();
  }
};

}  // namespace

TEST(BellRing, InReachShowsTheButtonAndHidesArrowAndMarker) {
  struct Case {
    const char* tag;
    bool inReach;
  };
  for (Case c : {Case{"Player", true}, Case{"AI", false}, Case{"Untagged", false}}) {
    Street s(c.tag);
    EXPECT_FALSE(s.buttonShown());
    EXPECT_TRUE(s.arrowShown());
    // 0.3 and 0.2 off the centre are inside the volume's half width of 0.6.
    s.Visit(kBellAt + Vector3(0.3f, 0, -0.2f));
    EXPECT_EQ(s.buttonShown(), c.inReach) << c.tag;
    EXPECT_EQ(s.arrowShown(), !c.inReach) << c.tag;
    EXPECT_EQ(s.marker->activeSelf(), !c.inReach) << c.tag;
    EXPECT_EQ(s.f.cm->ringBellRef.get() == s.bell, c.inReach) << c.tag;
    s.Visit({-20, 0, 0});
    EXPECT_FALSE(s.buttonShown()) << c.tag;
    EXPECT_TRUE(s.arrowShown()) << c.tag;
    EXPECT_TRUE(s.marker->activeSelf()) << c.tag;
    EXPECT_EQ(s.f.cm->ringBellRef.get() == s.bell, c.inReach) << "the last bell entered stays named; " << c.tag;
    EXPECT_EQ(s.f.bellText->text(), "0/3") << "nothing is counted without a press; " << c.tag;
    EXPECT_FALSE(s.resident->activeSelf());
  }
}

// Measured from the press, the glide ends after about 0.28 s, the bell sounds 1 s later, and the
// count comes 2.18 s after the gesture, at about 2.46 s. The next target follows 10 s after the
// count.
TEST(BellRing, TheRingTimelineFromThePress) {
  Street s;
  s.Visit(kBellAt);
  ASSERT_TRUE(s.buttonShown());
  const double pressed = Time::timeAsDouble();
  s.handler->RingBellButtonPressed();
  EXPECT_FALSE(s.buttonShown());
  EXPECT_TRUE(s.locked());
  EXPECT_FALSE(s.volume->enabled()) << "no further enter or leave events from this bell";

  // The glide: about 0.25 s, ending exactly on the bell's x/z at the player's own height, facing the bell's way.
  Transform& p = s.f.player->transform();
  float lastDistance = Vec::Distance(p.position(), Vector3(3, 0.3f, 5));
  int frames = 0;
  // The sound is queued at the gesture with a start time 1 s ahead, so the first voice marks the
  // gesture and not the sound itself. The cap of 60 frames ends the loop if no voice comes.
  while (s.sound->voices().empty() && frames < 60) {
    s.f.engine.Frame(kDt);
    ++frames;
    const float d = Vec::Distance(p.position(), Vector3(3, 0.3f, 5));
    // The distance may only shrink, apart from rounding, so a glide that overshoots or jumps back
    // fails here.
    EXPECT_LE(d, lastDistance + 1e-5f) << "frame " << frames;
    lastDistance = d;
  }
  const double gesture = Time::timeAsDouble();
  EXPECT_NEAR(gesture - pressed, 0.25 + 2 * kDt, 1.5 * kDt) << "one frame to start, then the glide";
  // An exact comparison: the glide must finish on the end point itself, not merely close to it.
  EXPECT_EQ(p.position(), Vector3(3, 0.3f, 5));
  const Quaternion want = s.bell->transform().rotation();
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(p.rotation(), want)), 1.0f, 1e-6f);
  ASSERT_EQ(s.sound->voices().size(), 1u);
  EXPECT_NEAR(s.sound->voices().front().start - gesture, 1.0, 1e-6) << "the bell sounds 1 s after the gesture";
  EXPECT_TRUE(s.locked());
  EXPECT_FALSE(s.resident->activeSelf());

  const double counted = s.RunUntilCounted();
  EXPECT_NEAR(counted - gesture, 2.18, kDt);
  EXPECT_TRUE(s.f.MessageShown("Hide for a while"));
  EXPECT_FALSE(s.locked()) << "the player is free again";
  EXPECT_TRUE(s.resident->activeSelf()) << "the resident comes out";
  EXPECT_EQ(s.f.lm->currBellValue, 1);

  EXPECT_FALSE(s.f.targets[1]->activeSelf());
  // Stops a frame and a half short of 10 s, and the two frames after it go just past. Together
  // they pin the moment to within a few frames.
  s.f.Run(10.0f - kDt * 1.5f);
  EXPECT_FALSE(s.f.targets[1]->activeSelf());
  s.f.Run(kDt * 2);
  EXPECT_TRUE(s.f.targets[1]->activeSelf()) << "the next target 10 s after the count";
  EXPECT_TRUE(s.arrowShown());
}

TEST(BellRing, ARungBellNeverRingsAgain) {
  Street s;
  s.Visit(kBellAt);
  s.handler->RingBellButtonPressed();
  s.RunUntilCounted();
  s.Visit({-20, 0, 0});
  s.Visit(kBellAt);
  // The press switched the volume off, so coming back raises no event that could show the button.
  EXPECT_FALSE(s.buttonShown());
  EXPECT_FALSE(s.marker->activeSelf()) << "its marker stays hidden";
  // Longer than a full ring of about 2.5 s, so a second count would have come by now.
  s.f.Run(3.0f);
  EXPECT_EQ(s.f.bellText->text(), "1/3");
}

TEST(BellRing, APauseDuringTheGlideHoldsTheGlideAndTheCount) {
  Street s;
  s.Visit(kBellAt);
  // No frame runs between this move and the press, so the bell still counts as in reach.
  s.visitor->transform().SetPosition({-20, 0, 0});
  s.handler->RingBellButtonPressed();
  // Six frames are 0.1 s, well inside the glide of 0.25 s.
  s.f.engine.RunFrames(6, kDt);
  Transform& p = s.f.player->transform();
  const Vector3 held = p.position();
  ASSERT_NE(held, Vector3(3, 0.3f, 5)) << "still gliding";
  Time::SetTimeScale(0);
  // 300 frames would be 5 s, twice the length of a ring, but at scale 0 no game time passes.
  s.f.engine.RunFrames(300, kDt);
  EXPECT_EQ(p.position(), held);
  EXPECT_EQ(s.f.bellText->text(), "0/3");
  Time::SetTimeScale(1);
  s.RunUntilCounted();
  EXPECT_EQ(p.position(), Vector3(3, 0.3f, 5));
  EXPECT_EQ(s.f.bellText->text(), "1/3");
}

TEST(BellRing, ThePressWithoutABellInReachDoesNothing) {
  Street s;
  s.handler->RingBellButtonPressed();
  s.f.Run(3.0f);
  EXPECT_FALSE(s.locked());
  EXPECT_EQ(s.f.bellText->text(), "0/3");
}

// Caught during the glide or the gesture: the glide stops where the catch put the player, and the
// ring's finish neither counts, heats, lets the resident out, points at the next target nor frees
// the player; nothing is started on the hidden heat bar.
TEST(BellRing, ACatchDuringTheRingEndsIt) {
  struct Case {
    const char* when;
    int framesAfterPress;
  };
  // The glide ends after about 17 frames and the count comes near frame 148, so 6 falls in the
  // glide and 40 in the gesture.
  for (Case c : {Case{"during the glide", 6}, Case{"during the gesture", 40}}) {
    SCOPED_TRACE(c.when);
    Street s;
    s.Visit(kBellAt);
    s.visitor->transform().SetPosition({-20, 0, 0});
    s.handler->RingBellButtonPressed();
    s.f.engine.RunFrames(c.framesAfterPress, kDt);
    // Starts before the catch, so that a routine refused at any later point is heard.
    LogCapture log;
    GameObject& catcher = s.f.engine.CreateObject("Catcher");
    // Ten units beyond the bell, so the place of the catch cannot be mistaken for the end of the
    // glide.
    catcher.transform().SetPosition({3, 0.3f, 15});
    s.f.lm->PlayerDetected(catcher.AddComponent<FollowAI>());
    Transform& p = s.f.player->transform();
    const Vector3 caughtAt = p.position();
    s.f.Run(4.0f);
    EXPECT_EQ(p.position(), caughtAt) << "the glide does not take him back to the bell";
    EXPECT_EQ(s.f.bellText->text(), "0/3");
    EXPECT_EQ(s.f.lm->currBellValue, 0);
    EXPECT_EQ(s.f.heatImage->fillAmount(), 0.0f);
    EXPECT_FALSE(s.resident->activeSelf());
    EXPECT_TRUE(s.locked()) << "the caught player stays frozen";
    EXPECT_TRUE(s.f.failedPopup->activeSelf());
    // With the 4 s before it this makes 15 s, more than the 12.5 s or so at which an undisturbed
    // ring would show the next target.
    s.f.Run(11.0f);
    EXPECT_FALSE(s.f.targets[1]->activeSelf());
    EXPECT_FALSE(log.Contains("Coroutine couldn't be started"));
  }
}
