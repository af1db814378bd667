/*
 * Steps an engine in fixed frames and reads the outcome off the components: the clips sounding on
 * a source, an animator float, a light's range. For the speech tests, Voice builds a level and a
 * resident whose set of lines follows from the name of its look. Each clip is named after its
 * speaker and occasion, so the name of a playing clip shows both which set was chosen and which
 * call started it. The tests then call the voice by hand, between frames.
 */
#include <gtest/gtest.h>

#include "game/watchers/AiAudioManager.h"
#include "game/watchers/AudioClips.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/IdleChar.h"
#include "game/watchers/loopMovement.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;

namespace {

using Clips = std::vector<std::shared_ptr<AudioClip>>;

// Each list holds a single clip, so whichever entry the voice picks, the clip's name is known
// beforehand.
AudioClips::SpeechClip Set(const std::string& who, float seconds = 1.0f) {
  AudioClips::SpeechClip s;
  s.onDoorOpen = {AudioClip::Silence(seconds, who + " door")};
  s.onIdleStanding = {AudioClip::Silence(seconds, who + " idle")};
  s.onDetectRadar = {AudioClip::Silence(seconds, who + " alarm")};
  return s;
}

// A resident with its voice in a level whose table has one male and one female set.
struct Voice {
  LevelFixture f;
  AudioClips* table = nullptr;
  FollowAI* ai = nullptr;
  AiAudioManager* voice = nullptr;
  AudioSource* source = nullptr;

  explicit Voice(const std::string& look, float lineSeconds = 1.0f) {
    table = &f.engine.CreateObject("AudioClips").AddComponent<AudioClips>();
    table->maleSpeech = {Set("male", lineSeconds)};
    table->femaleSpeech = {Set("female", lineSeconds)};
    f.gm->audioClips = table;
    // Built inactive and switched on only once the look, the source and the voice's references are
    // in place, so that nothing run on activation meets a half-wired resident.
    GameObject& resident = f.engine.CreateObject("Resident", nullptr, false);
    ai = &resident.AddComponent<FollowAI>();
    ai->skins.emplace_back(&f.engine.CreateObject(look, &resident, false));
    source = &resident.AddComponent<AudioSource>();
    source->playOnAwake = false;
    voice = &resident.AddComponent<AiAudioManager>();
    voice->_AI = ai;
    voice->audioSource = source;
    resident.SetActive(true);
    // By the end of this frame the voice holds its own speechClip lists, which the test that
    // clears them relies on.
    f.engine.Frame(kDt);
  }
  std::vector<std::string> Playing() const {
    std::vector<std::string> names;
    for (const AudioVoice& v : source->voices()) names.push_back(v.clip->name());
    return names;
  }
};

}  // namespace

TEST(AiAudioManager, PicksTheVoiceSetByTheExactLookName) {
  struct Case {
    const char* look;
    const char* line;
  };
  // The lower-case "male" gets the female set, so the comparison is case-sensitive and a near miss
  // is not taken as male.
  for (Case c : {Case{"Male", "male door"}, Case{"male", "female door"}, Case{"Female", "female door"}}) {
    Voice v(c.look);
    v.voice->OnOpenDoor();
    EXPECT_EQ(v.Playing(), std::vector<std::string>{c.line}) << c.look;
  }
}

TEST(AiAudioManager, AnAlarmLineWaitsForTheDoorLineButADoorLineNeverWaits) {
  Voice v("Male");
  v.voice->OnOpenDoor();
  v.voice->PlayerEnter();
  EXPECT_EQ(v.Playing(), (std::vector<std::string>{"male door"}));
  v.voice->OnOpenDoor();
  EXPECT_EQ(v.Playing().size(), 2u) << "door lines mix over what is playing";
  // The alarm was dropped, not queued: when both 1 s door lines have run out, the source is silent
  // until PlayerEnter is called again.
  v.f.Run(1.1f);
  EXPECT_FALSE(v.source->isPlaying());
  // 30 frames are half a second, less than the 1 s line, so the first alarm is still sounding at
  // the check below.
  for (int i = 0; i < 30; ++i) {  // called every frame while the player is in sight
    v.voice->PlayerEnter();
    v.f.engine.Frame(kDt);
  }
  EXPECT_EQ(v.Playing(), (std::vector<std::string>{"male alarm"})) << "exactly one alarm line at a time";
}

TEST(AiAudioManager, AnIdleTurnThatFallsWhileSpeakingIsLost) {
  // Lines of 3 s make the door line last from 8 s to 11 s, which covers the turn at 10 s.
  Voice v("Female", 3.0f);
  std::vector<double> idleStarts;
  double doorAt = -1;
  // Watching without sight for 25 s; a door line starts at 8 s and still sounds at the 10 s turn.
  for (int frame = 1; frame <= 25 * 60; ++frame) {
    if (frame == 8 * 60) {
      v.voice->OnOpenDoor();
      doorAt = Time::unscaledTime();
    }
    v.voice->IdleSoundEffects(10.0f);
    // A line is seen again on each frame it sounds; its start time tells a new start from one
    // already noted.
    for (const AudioVoice& line : v.source->voices())
      if (line.clip->name() == "female idle" && (idleStarts.empty() || idleStarts.back() != line.start))
        idleStarts.push_back(line.start);
    v.f.engine.Frame(kDt);
  }
  ASSERT_GT(doorAt, 0);
  // Turns fall at 10 s and 20 s within the 25 s watched. The first is lost, so the start at 20 s
  // lies 12 s after the door line at 8 s.
  ASSERT_EQ(idleStarts.size(), 1u) << "the turn at 10 s is skipped, the next comes 10 s later";
  EXPECT_NEAR(idleStarts[0] - doorAt, 12.0, 0.1);
}

TEST(AiAudioManager, AnEmptyLineListOrVoiceTablePlaysNothing) {
  {
    Voice v("Male");
    v.voice->speechClip.onDetectRadar.clear();
    v.voice->speechClip.onIdleStanding.clear();
    v.voice->speechClip.onDoorOpen.clear();
    v.voice->PlayerEnter();
    v.voice->OnOpenDoor();
    // 700 frames are about 11.7 s, enough to pass one 10 s turn with an empty idle list.
    for (int i = 0; i < 700; ++i) v.voice->IdleSoundEffects(10.0f), v.f.engine.Frame(kDt);
    EXPECT_TRUE(v.Playing().empty());
  }
  {
    LevelFixture f;
    auto& table = f.engine.CreateObject("AudioClips").AddComponent<AudioClips>();
    f.gm->audioClips = &table;  // no voice sets at all
    GameObject& resident = f.engine.CreateObject("Resident");
    auto& ai = resident.AddComponent<FollowAI>();
    auto& source = resident.AddComponent<AudioSource>();
    auto& voice = resident.AddComponent<AiAudioManager>();
    voice._AI = &ai;
    voice.audioSource = &source;
    f.engine.Frame(kDt);
    voice.OnOpenDoor();
    EXPECT_TRUE(source.voices().empty());
  }
}

TEST(IdleChar, SetsTheIdleVariantOnceBeforeTheFirstFrame) {
  Engine engine;
  GameObject& o = engine.CreateObject("Bystander");
  auto& animator = o.AddComponent<Animator>();
  std::string error;
  animator.controller =
      AnimatorController::LoadFile(std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/Resident.json", error);
  ASSERT_TRUE(animator.controller) << error;
  o.AddComponent<IdleChar>().idleAnimNumber = 3;
  // idleAnimNumber is assigned after AddComponent has returned, so the variant has to be read
  // later than that: the float is still 0 here and turns 3 during the first frame.
  EXPECT_EQ(animator.GetFloat("IdleAnimation"), 0.0f);
  engine.Frame(kDt);
  EXPECT_EQ(animator.GetFloat("IdleAnimation"), 3.0f);
}

TEST(loopMovement, SwingsTheLightRangeBetweenItsTwoValues) {
  Engine engine;
  GameObject& o = engine.CreateObject("Lamp");
  auto& light = o.AddComponent<Light>();
  auto& pulse = o.AddComponent<loopMovement>();
  pulse.startValue = 2;
  pulse.endvalue = 6;
  pulse.speed = 1;
  pulse.light_ = &light;
  // At 1/1000 s frames the range after t seconds is 2 + 4 |sin t|.
  struct Case {
    double seconds;
    float range;
  };
  double at = 0;
  for (Case c : {Case{0.001, 2.004f}, Case{1.571, 6.0f}, Case{3.142, 2.0f}, Case{4.712, 6.0f}}) {
    // The clock carries over from case to case, so the cases must be in ascending time. The 1e-9
    // keeps rounding in the summed steps from adding a frame.
    while (at < c.seconds - 1e-9) {
      engine.Frame(0.001f);
      at += 0.001;
    }
    // The range moves by at most 0.004 per frame, so the tolerance covers about two frames of
    // offset.
    EXPECT_NEAR(light.range, c.range, 0.01f) << c.seconds;
  }
  // The time scale is global, so it is set back to 1 at the end for whatever test runs next.
  Time::SetTimeScale(0);
  const float held = light.range;
  engine.RunFrames(10, 0.001f);
  EXPECT_EQ(light.range, held) << "it stands still while time stands still";
  Time::SetTimeScale(1);
}
