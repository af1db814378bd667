/*
 * Checks how long sources play, which voices they hold, and how loud they are, mostly with silent
 * clips whose length is all that matters. AudioScene joins an engine, an audio system and one
 * source; a test starts sounds and runs frames, and voices whose time is up drop out of the
 * source's list. The device tests pick an SDL driver through environment variables, which have to
 * be set before the scene is built, as the device is opened while that happens. Time scale and
 * listener volume are set through static calls and outlive a scene, so tests put them back.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/MixerDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"

using platform::AudioClip;
using platform::AudioListener;
using platform::AudioSource;

namespace {
// 20 frames make a second, so a clip of 0.5 s lasts 10 frames.
constexpr float kFrame = 0.05f;

struct AudioScene {
  // Must stay the first member: the two references below point to things that the engine creates
  // and owns, and members are initialised in this order.
  platform::Engine engine;
  platform::AudioSystem& audio;
  AudioSource& source;
  explicit AudioScene(platform::AudioSettings settings = {})
      : audio(engine.AddSystem(std::make_unique<platform::AudioSystem>(settings))),
        source(engine.CreateObject("Resident").AddComponent<AudioSource>()) {
    engine.Frame(kFrame);
  }
  /// Frames until the source falls silent (at most `limit`).
  int FramesUntilSilent(int limit = 1000) {
    // The count goes up after each frame that began with the source still playing. A looping
    // source never falls silent, so it returns the limit.
    int frames = 0;
    while (source.isPlaying() && frames < limit) {
      engine.Frame(kFrame);
      ++frames;
    }
    return frames;
  }
};
}  // namespace

TEST(AudioSources, OneShotsMixOverEachOtherAndPlayingLastsUntilTheLastEnds) {
  AudioScene s;
  EXPECT_FALSE(s.source.isPlaying());
  s.source.PlayOneShot(AudioClip::Silence(1.0f, "door"));
  s.engine.RunFrames(5, kFrame);  // 0.25 s
  // Starting at 0.25 s and lasting 0.5 s, the alarm ends at 0.75 s, when the door still has 0.25 s
  // to go. A voice is dropped on the very frame that reaches its end.
  s.source.PlayOneShot(AudioClip::Silence(0.5f, "alarm"), 0.5f);
  ASSERT_EQ(s.source.voices().size(), 2u);
  s.engine.RunFrames(10, kFrame);  // 0.75 s: the alarm line is over, the door line is not
  ASSERT_EQ(s.source.voices().size(), 1u);
  EXPECT_EQ(s.source.voices()[0].clip->name(), "door");
  EXPECT_TRUE(s.source.isPlaying());
  s.engine.RunFrames(4, kFrame);  // 0.95 s
  EXPECT_TRUE(s.source.isPlaying());
  s.engine.Frame(kFrame);  // 1.0 s
  EXPECT_FALSE(s.source.isPlaying());
}

TEST(AudioSources, PlayReplacesTheOwnClipButLeavesOneShots) {
  AudioScene s;
  s.source.clip = AudioClip::Silence(0.5f, "bell");
  s.source.PlayOneShot(AudioClip::Silence(2.0f, "voice"));
  s.source.Play();
  s.engine.RunFrames(4, kFrame);
  s.source.Play();  // starts the bell again from its start
  // The one-shot and one bell: the bell that began 0.2 s earlier has been replaced, not joined by
  // a second one.
  ASSERT_EQ(s.source.voices().size(), 2u);
  s.engine.RunFrames(9, kFrame);
  EXPECT_EQ(s.source.voices().size(), 2u) << "the restarted bell still sounds 0.45 s in";
  // The tenth frame since the restart reaches the bell's 0.5 s. The voice clip still has 1.3 s
  // left, so it takes Stop to silence it.
  s.engine.Frame(kFrame);
  ASSERT_EQ(s.source.voices().size(), 1u);
  EXPECT_EQ(s.source.voices()[0].clip->name(), "voice");
  s.source.Stop();
  EXPECT_FALSE(s.source.isPlaying());
}

TEST(AudioSources, DelayedLoopingAndPitchedPlays) {
  const struct {
    float delay;
    bool loop;
    float pitch;
    // The count is (delay + 0.5 / pitch) / 0.05: a delay of 1 s gives 1.5 / 0.05 = 30, pitch 2
    // gives 0.25 / 0.05 = 5, and pitch 0.5 gives 20. The looping case ends at the limit of
    // FramesUntilSilent.
    int framesPlaying;  // 0.5 s clip at 0.05 s frames
  } cases[] = {
      {0.0f, false, 1.0f, 10}, {1.0f, false, 1.0f, 30},  // playing from the call on: the delay counts
      {0.0f, false, 2.0f, 5},  {0.0f, false, 0.5f, 20}, {0.0f, true, 1.0f, 1000},  // until stopped
  };
  for (const auto& c : cases) {
    AudioScene s;
    s.source.clip = AudioClip::Silence(0.5f);
    s.source.loop = c.loop;
    s.source.pitch = c.pitch;
    s.source.PlayDelayed(c.delay);
    EXPECT_EQ(s.FramesUntilSilent(), c.framesPlaying) << c.delay << " " << c.loop << " " << c.pitch;
  }
}

TEST(AudioSources, SoundsRunOnUnscaledTimeSoAPauseDoesNotHoldThem) {
  AudioScene s;
  platform::Time::SetTimeScale(0.0f);
  s.source.PlayOneShot(AudioClip::Silence(0.5f));
  // The same 10 frames as at normal speed, although scaled time stands still.
  EXPECT_EQ(s.FramesUntilSilent(), 10);
  platform::Time::SetTimeScale(1.0f);
}

TEST(AudioSources, SwitchingOffStopsTheSoundAndPlayOnAwakeStartsIt) {
  AudioScene s;
  platform::LogCapture log;
  s.source.PlayOneShot(AudioClip::Silence(1.0f));
  // Switching off drops the voices at once, without waiting for a frame.
  s.source.gameObject().SetActive(false);
  EXPECT_FALSE(s.source.isPlaying());
  s.source.PlayOneShot(AudioClip::Silence(1.0f));
  EXPECT_FALSE(s.source.isPlaying());
  EXPECT_EQ(log.Count("Can not play a disabled audio source"), 1);
  // A null clip gets its own message, and does so even while the source is off.
  s.source.PlayOneShot(nullptr);
  EXPECT_EQ(log.Count("PlayOneShot was called with a null AudioClip."), 1);

  s.source.clip = AudioClip::Silence(1.0f, "ambience");
  // Set while the object is off, so the activation below is what starts the clip. The first voice
  // must then be the ambience: the one-shot cut off earlier does not come back.
  s.source.playOnAwake = true;
  s.source.gameObject().SetActive(true);
  ASSERT_TRUE(s.source.isPlaying());
  EXPECT_EQ(s.source.voices()[0].clip->name(), "ambience");
}

TEST(AudioListenerVolume, ScalesEverySoundIncludingThoseAlreadyPlaying) {
  AudioScene s;
  s.source.volume = 0.8f;
  s.source.PlayOneShot(AudioClip::Silence(5.0f), 0.5f);
  // Looks the voice up again on each call; at() throws if it is gone. No frame runs in this test,
  // so the 5 s clip cannot end in between.
  const auto loudness = [&] { return s.source.EffectiveVolume(s.source.voices().at(0)); };
  // Source volume times the volume of the one-shot: 0.8 * 0.5 = 0.4. The listener's volume then
  // scales this, and is held to the range 0 to 1: -1 reads as 0 and 3 as 1.
  EXPECT_FLOAT_EQ(loudness(), 0.4f);
  const struct {
    float set;
    float reads;
  } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
  for (const auto& c : cases) {
    AudioListener::SetVolume(c.set);
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.reads) << c.set;
    EXPECT_FLOAT_EQ(loudness(), 0.4f * c.reads) << c.set;
  }
  AudioListener::SetVolume(1.0f);
}

// A device that fails to open is one line in the log; the game then plays silent and still
// knows what is playing.
TEST(AudioDevice, AFailedDeviceLeavesTheGameSilentButTracking) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Capturing has to begin before the scene is built, since that is when the failed opening is
  // logged.
  platform::LogCapture log;
  AudioScene s(platform::AudioSettings{.openDevice = &platform::MixerDevice::Open});
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(s.audio.hasDevice());
  ASSERT_EQ(log.Lines().size(), 1u);
  // rfind with position 0 matches at the start only, so this tests how the line begins and leaves
  // the reason in the brackets open.
  EXPECT_EQ(log.Lines()[0].rfind("Audio: no sound device (", 0), 0u) << log.Lines()[0];
  s.source.PlayOneShot(AudioClip::Silence(0.5f));
  EXPECT_EQ(s.FramesUntilSilent(), 10);
}

// ALSA prints its own errors to stderr, nine lines on a machine without a sound card: they go to
// the debug log instead, and the console has the one line that says the game plays silent.
TEST(AudioDevice, AlsaErrorsGoToTheDebugLogAndTheConsoleHasOneLine) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "doorstep-no-such-device", 1);  // fails on any machine, with a card or without
  platform::LogCapture log;
  testing::internal::CaptureStderr();
  {
    // The scene lives in its own block so that whatever its teardown prints is captured as well.
    AudioScene s(platform::AudioSettings{.openDevice = &platform::MixerDevice::Open});
    EXPECT_FALSE(s.audio.hasDevice());
  }
  const std::string console = testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("AUDIODEV");
  EXPECT_EQ(console.rfind("[warning] Audio: no sound device (", 0), 0u) << console;
  // The first line break is also the last character, which means exactly one line.
  EXPECT_EQ(console.find('\n'), console.size() - 1) << "one line:\n" << console;
  EXPECT_TRUE(log.Contains("ALSA: ")) << "ALSA's lines are kept for the trace";
}

TEST(AudioDevice, TheDummyDriverPlaysOnMixerChannels) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioScene s(platform::AudioSettings{.openDevice = &platform::MixerDevice::Open});
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(s.audio.hasDevice());
  s.source.PlayOneShot(AudioClip::Tone(0.5f, 440.0f));
  s.source.PlayOneShot(AudioClip::Tone(0.2f, 660.0f));
  const auto voices = s.source.voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_GE(voices[0].channel, 0);
  EXPECT_GE(voices[1].channel, 0);
  // Sounds that play at the same time need separate channels, or one would cut off the other.
  EXPECT_NE(voices[0].channel, voices[1].channel);
  s.source.clip = AudioClip::Silence(0.3f);
  // 0.2 s of delay are the 4 frames run below. After them the clip has its channel and 0.3 s to
  // play, 6 frames. The first tone also ends at 0.5 s, so both fall silent together.
  s.source.PlayDelayed(0.2f);
  EXPECT_EQ(s.source.voices().back().channel, -1) << "not on the device before its time";
  s.engine.RunFrames(4, kFrame);
  EXPECT_GE(s.source.voices().back().channel, 0);
  EXPECT_EQ(s.FramesUntilSilent(), 6);
}

TEST(AudioSources, FramesAdvanceTheLiveSourcesWithoutScanningTheScene) {
  AudioScene s;
  for (int i = 0; i < 50; ++i) s.engine.CreateObject("Scenery");
  // A second source whose sound ends halfway through the run, so that the frames advance more than
  // one live source.
  s.engine.CreateObject("Later").AddComponent<AudioSource>().PlayOneShot(AudioClip::Silence(0.25f, "bell"));
  s.source.PlayOneShot(AudioClip::Silence(0.5f, "door"));
  const auto scans = s.engine.sceneScans();
  EXPECT_EQ(s.FramesUntilSilent(), 10);
  EXPECT_EQ(s.engine.sceneScans(), scans);
}
