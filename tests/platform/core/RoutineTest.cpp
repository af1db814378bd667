/*
 * Drives coroutines through whole engine frames and checks when they start, resume and end.
 * Sequencer's routines write frame-stamped entries to its log or count ticks, and the tests
 * compare these after running a set number of frames or seconds. Calling a routine function only
 * creates it; StartCoroutine runs it up to its first wait, and later frames resume it. A routine
 * can end by returning, by being stopped, or with its object being switched off or destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {
constexpr float kDt = 1.0f / 60.0f;

class Sequencer : public Behaviour {
 public:
  std::vector<std::string> log;
  Routine Waits(WaitKind kind, float seconds = 0.0f) {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    switch (kind) {
      case WaitKind::Seconds: co_await WaitForSeconds{seconds}; break;
      case WaitKind::Frame: co_await WaitForNextFrame{}; break;
      case WaitKind::EndOfFrame: co_await WaitForEndOfFrame{}; break;
      case WaitKind::FixedStep: co_await WaitForFixedUpdate{}; break;
      default: break;
    }
    log.push_back("end@" + std::to_string(Time::frameCount()));
  }
  Routine Ticker() {
    for (;;) {
      // Counted before the wait, so ticks is 1 as soon as the routine starts and then grows once
      // per half second.
      ++ticks;
      co_await WaitForSeconds{0.5f};
    }
  }
  Routine Named(int n) {
    log.push_back("named " + std::to_string(n));
    co_await WaitForNextFrame{};
    log.push_back("named done");
  }
  Routine StopsItself() {
    log.push_back("before stop");
    // The stop arrives while this very body is running, so its frame must stay valid until the
    // next co_await suspends it.
    StopAllCoroutines();
    co_await WaitForNextFrame{};
    log.push_back("after stop");  // never reached
  }
  Routine AwaitsChild() {
    // Waiting on a handle holds this routine until the child has ended.
    co_await StartCoroutine(Waits(WaitKind::Seconds, 0.1f));
    log.push_back("child finished");
  }
  int ticks = 0;
  // Marks a fixed point in each frame, against which the resume points of the wait kinds can be
  // ordered.
  void LateUpdate() override { log.push_back("late@" + std::to_string(Time::frameCount())); }
};

// Registration by name is what allows StartCoroutine("Named", 7) to find the function.
DOORSTEP_TYPE(Sequencer) { r.Method("Named", &Sequencer::Named); }
DOORSTEP_REGISTER_AT_START(Sequencer);

// Member order matters: the engine is built first because the two references are initialised from
// it, and it owns what they refer to.
struct Fixture {
  Engine engine;
  GameObject& object = engine.CreateObject("seq");
  Sequencer& seq = object.AddComponent<Sequencer>();
};
}  // namespace

TEST(Routine, RunsAtOnceToItsFirstWaitAndZeroSecondsResumesNextFrame) {
  Fixture f;
  f.engine.Frame(kDt);  // frame 1
  // Drops the late@1 entry, so that begin and end land at indexes 0 and 1.
  f.seq.log.clear();
  f.seq.StartCoroutine(f.seq.Waits(WaitKind::Seconds, 0.0f));
  EXPECT_EQ(f.seq.log, (std::vector<std::string>{"begin@1"}));
  f.engine.Frame(kDt);
  EXPECT_EQ(f.seq.log[1], "end@2");
}

TEST(Routine, WaitKindsResumeAtTheirPointOfTheFrame) {
  struct Case {
    WaitKind kind;
    float seconds;
    int frames;
    std::vector<std::string> expected;
  };
  // With frames of 0.02 s, a wait of 0.05 s is still short at 0.04 after frame 2 and is over at
  // 0.06 in frame 3. Only the end-of-frame wait resumes after LateUpdate.
  const Case cases[] = {
      {WaitKind::Frame, 0, 1, {"begin@0", "end@1", "late@1"}},
      {WaitKind::EndOfFrame, 0, 1, {"begin@0", "late@1", "end@1"}},
      {WaitKind::FixedStep, 0, 1, {"begin@0", "end@1", "late@1"}},
      {WaitKind::Seconds, 0.05f, 3, {"begin@0", "late@1", "late@2", "end@3", "late@3"}},
  };
  for (const Case& c : cases) {
    // A new engine for each case starts the frame count at 0 again, which the expected entries
    // rely on.
    Fixture f;
    f.seq.StartCoroutine(f.seq.Waits(c.kind, c.seconds));
    f.engine.RunFrames(c.frames, 0.02f);
    EXPECT_EQ(f.seq.log, c.expected) << "wait kind " << static_cast<int>(c.kind);
  }
}

TEST(Routine, StopsWhenItsObjectIsSwitchedOffButNotWhenDisabled) {
  Fixture f;
  f.seq.StartCoroutine(f.seq.Ticker());
  EXPECT_EQ(f.seq.ticks, 1);
  f.seq.SetEnabled(false);
  f.engine.RunSeconds(1.0f, kDt);
  // One tick at the start, then one at 0.5 s and one at 1 s.
  EXPECT_EQ(f.seq.ticks, 3) << "a disabled behaviour's routines go on";
  f.object.SetActive(false);
  // Switching back on must not revive the routine; if it did, the next two seconds would add
  // ticks.
  f.object.SetActive(true);
  f.engine.RunSeconds(2.0f, kDt);
  EXPECT_EQ(f.seq.ticks, 3) << "switching the object off ends them for good";
}

TEST(Routine, StartingOnAnInactiveObjectLogsAndDoesNothing) {
  Fixture f;
  LogCapture log;
  f.object.SetActive(false);
  RoutineHandle h = f.seq.StartCoroutine(f.seq.Ticker());
  EXPECT_FALSE(h.IsRunning());
  // Ticker counts before its first wait, so 0 proves that the body never began.
  EXPECT_EQ(f.seq.ticks, 0);
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST(Routine, StopByHandleStopAllAndFromInside) {
  Fixture f;
  RoutineHandle a = f.seq.StartCoroutine(f.seq.Ticker());
  RoutineHandle b = f.seq.StartCoroutine(f.seq.Waits(WaitKind::Seconds, 5.0f));
  f.seq.StopCoroutine(a);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  f.seq.StopAllCoroutines();
  EXPECT_FALSE(b.IsRunning());

  // Clears earlier entries, so the count below concerns only the routine that stops itself.
  f.seq.log.clear();
  RoutineHandle self = f.seq.StartCoroutine(f.seq.StopsItself());
  f.engine.RunFrames(3, kDt);
  EXPECT_FALSE(self.IsRunning());
  EXPECT_EQ(std::count(f.seq.log.begin(), f.seq.log.end(), "after stop"), 0);
}

TEST(Routine, HoldsAtTimeScaleZeroAndContinuesAfter) {
  Fixture f;
  f.seq.StartCoroutine(f.seq.Ticker());
  Time::SetTimeScale(0.0f);
  // Waits are measured in scaled time, so three seconds of frames at scale 0 bring the half-second
  // wait no nearer.
  f.engine.RunSeconds(3.0f, kDt);
  EXPECT_EQ(f.seq.ticks, 1);
  Time::SetTimeScale(1.0f);
  // Slightly more than 0.5 s, which leaves room for rounding in the summed frame times.
  f.engine.RunSeconds(0.51f, kDt);
  EXPECT_EQ(f.seq.ticks, 2);
}

TEST(Routine, TenSecondWaitResumesOnFrameSixHundred) {
  Fixture f;
  f.seq.StartCoroutine(f.seq.Waits(WaitKind::Seconds, 10.0f));
  auto ends = [&] {
    return std::count_if(f.seq.log.begin(), f.seq.log.end(), [](auto& l) { return l.starts_with("end@"); });
  };
  // 600 frames of 1/60 s make exactly 10 s. Checking both 599 and 600 catches rounding drift that
  // would resume the routine a frame early or late.
  f.engine.RunFrames(599, kDt);
  EXPECT_EQ(ends(), 0);
  f.engine.Frame(kDt);
  EXPECT_EQ(ends(), 1);
  EXPECT_NE(std::find(f.seq.log.begin(), f.seq.log.end(), "end@600"), f.seq.log.end());
}

TEST(Routine, StartedByNameWithArgumentAndAwaitingAnother) {
  Fixture f;
  LogCapture log;
  RoutineHandle h = f.seq.StartCoroutine("Named", 7);
  EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(f.seq.log, (std::vector<std::string>{"named 7"}));
  // An unknown name gives a handle that is not running, along with a log line, rather than an
  // exception.
  EXPECT_FALSE(f.seq.StartCoroutine("Missing").IsRunning());
  EXPECT_TRUE(log.Contains("no routine named Missing"));

  f.seq.log.clear();
  f.seq.StartCoroutine(f.seq.AwaitsChild());
  // The child waits 0.1 s, so 0.2 s leaves time for it to end and for its parent to resume.
  f.engine.RunSeconds(0.2f, kDt);
  EXPECT_NE(std::find(f.seq.log.begin(), f.seq.log.end(), "child finished"), f.seq.log.end());
}

TEST(Routine, RoutinesOfABehaviourResumeInStartOrder) {
  Fixture f;
  std::vector<int> order;
  // The captures live in the lambda object, not in the coroutine, so make must outlive the
  // routines it creates. The id is a parameter and is copied into each one.
  auto make = [&](int id) -> Routine {
    co_await WaitForSeconds{0.1f};
    order.push_back(id);
  };
  for (int i = 0; i < 5; ++i) f.seq.StartCoroutine(make(i));
  // All five waits fall due in the same frame, so only the start order can decide the sequence.
  f.engine.RunSeconds(0.2f, kDt);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Routine, EndsWithItsDestroyedObject) {
  Fixture f;
  RoutineHandle h = f.seq.StartCoroutine(f.seq.Ticker());
  f.engine.Destroy(f.object);
  // Destroy takes effect at the end of a frame, so one has to run before the routine is gone.
  f.engine.Frame(kDt);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(f.engine.routines().liveCount(), 0u);
}
