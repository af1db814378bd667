/*
 * Checks calls made by name: Invoke and InvokeRepeating, which run a method after a delay, and
 * SendMessage, which runs it at once on the receivers of an object. Methods are found through the
 * type registration below, and the Target behaviour writes down what reached it, so a test
 * schedules or sends, runs frames and compares the list. Delays count in scaled time.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Keeps each call as text, with its argument where there is one. Ping also notes the frame number,
// which lets a test check the exact frame a call ran on.
class Target : public Behaviour {
 public:
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping@" + std::to_string(Time::frameCount())); }
  void Pong() { calls.push_back("Pong"); }
  void Take(int n) { calls.push_back("Take " + std::to_string(n)); }
  void Speed(float v) { calls.push_back("Speed " + std::to_string(v)); }
  void Say(std::string s) { calls.push_back("Say " + s); }
};
class Other : public Behaviour {
 public:
  int pings = 0;
  void Ping() { ++pings; }
};
// Registered below without any methods, so a message sent to its object has to pass it by.
class Silent : public Behaviour {};

DOORSTEP_TYPE(Target) {
  r.Method("Ping", &Target::Ping);
  r.Method("Pong", &Target::Pong);
  r.Method("Take", &Target::Take);
  r.Method("Speed", &Target::Speed);
  r.Method("Say", &Target::Say);
}
DOORSTEP_REGISTER_AT_START(Target);
DOORSTEP_TYPE(Other) { r.Method("Ping", &Other::Ping); }
DOORSTEP_REGISTER_AT_START(Other);
DOORSTEP_TYPE(Silent) {}
DOORSTEP_REGISTER_AT_START(Silent);

struct Fixture {
  // Declared first because the members after it are initialised in order: the object comes from
  // the engine, and the target from the object.
  Engine engine;
  GameObject& object = engine.CreateObject("target");
  Target& target = object.AddComponent<Target>();
};
}  // namespace

TEST(DelayedCall, RunsOnceAfterItsDelayInScaledTime) {
  Fixture f;
  f.target.Invoke("Ping", 0.5f);
  // 29 frames are 0.483 s, so the call is still waiting; frame 30 reaches 0.5 s, hence Ping@30.
  f.engine.RunFrames(29, kDt);
  EXPECT_TRUE(f.target.calls.empty());
  EXPECT_TRUE(f.target.IsInvoking("Ping"));
  f.engine.Frame(kDt);
  EXPECT_EQ(f.target.calls, (std::vector<std::string>{"Ping@30"}));
  f.engine.RunFrames(60, kDt);
  EXPECT_EQ(f.target.calls.size(), 1u);
  // Without a name, IsInvoking asks about pending calls of any name.
  EXPECT_FALSE(f.target.IsInvoking());
}

TEST(DelayedCall, RepeatsWithFirstDelayThenInterval) {
  Fixture f;
  f.target.InvokeRepeating("Pong", 1.0f, 0.5f);
  // 59 frames are 0.983 s, one frame before the first call is due.
  f.engine.RunFrames(59, kDt);
  EXPECT_EQ(f.target.calls.size(), 0u);
  f.engine.RunFrames(61, kDt);  // t = 2.0: calls at 1.0, 1.5, 2.0
  EXPECT_EQ(f.target.calls.size(), 3u);
  f.target.CancelInvoke("Pong");
  f.engine.RunSeconds(2.0f, kDt);
  EXPECT_EQ(f.target.calls.size(), 3u);
}

TEST(DelayedCall, SurvivesTheObjectBeingSwitchedOffAndHoldsAtTimeScaleZero) {
  Fixture f;
  f.target.Invoke("Pong", 0.5f);
  f.object.SetActive(false);
  Time::SetTimeScale(0.0f);
  // None of these 2 s count towards the delay, as scaled time stands still.
  f.engine.RunSeconds(2.0f, kDt);
  EXPECT_TRUE(f.target.calls.empty());
  Time::SetTimeScale(1.0f);
  // Slightly more than the 0.5 s delay. The object is still off here, and the call must run all
  // the same.
  f.engine.RunSeconds(0.51f, kDt);
  EXPECT_EQ(f.target.calls, (std::vector<std::string>{"Pong"}));
}

TEST(DelayedCall, TwoPendingCallsOfOneNameBothRunAndCancelAllStopsThem) {
  Fixture f;
  f.target.Invoke("Pong", 0.1f);
  // A second call of the same name is added to the first; it does not replace it.
  f.target.Invoke("Pong", 0.2f);
  f.engine.RunSeconds(0.3f, kDt);
  EXPECT_EQ(f.target.calls.size(), 2u);
  f.target.Invoke("Pong", 0.1f);
  f.target.Invoke("Ping", 0.1f);
  f.target.CancelInvoke();
  f.engine.RunSeconds(0.3f, kDt);
  EXPECT_EQ(f.target.calls.size(), 2u);
}

TEST(DelayedCall, UnknownNameLogsWhenScheduledAndDestructionCancels) {
  Fixture f;
  LogCapture log;
  f.target.Invoke("Nope", 0.1f);
  // The name is looked up when the call is scheduled, so the message is there before any frame has
  // run, and nothing is left pending.
  EXPECT_TRUE(log.Contains("Nope"));
  EXPECT_FALSE(f.target.IsInvoking());
  f.target.Invoke("Pong", 0.1f);
  f.engine.Destroy(f.object);
  f.engine.RunSeconds(0.3f, kDt);
  // The target has been freed by now, so the test asks the engine's list of calls rather than the
  // target.
  EXPECT_EQ(f.engine.delayedCalls().pendingCount(), 0u);
}

TEST(NamedMessage, ReachesEveryReceiverOfTheObjectWithItsArgument) {
  Fixture f;
  auto& other = f.object.AddComponent<Other>();
  f.object.AddComponent<Silent>();
  other.SetEnabled(false);
  EXPECT_TRUE(f.object.SendMessage("Ping"));
  EXPECT_EQ(f.target.calls.size(), 1u);
  EXPECT_EQ(other.pings, 1) << "disabled behaviours receive messages too";

  struct Case {
    const char* method;
    MethodArg arg;
    std::string expected;
  };
  const Case cases[] = {
      {"Take", 3, "Take 3"},
      {"Speed", 2.5f, "Speed 2.500000"},
      {"Speed", 2, "Speed 2.000000"},  // an int argument widens to float
      {"Say", std::string("hi"), "Say hi"},
  };
  for (auto& c : cases) {
    // The comparison is with the whole list, so what the previous case left must go first.
    f.target.calls.clear();
    EXPECT_TRUE(f.object.SendMessage(c.method, c.arg));
    EXPECT_EQ(f.target.calls, (std::vector<std::string>{c.expected})) << c.method;
  }
}

TEST(NamedMessage, NoReceiverOrAWrongArgumentIsLogged) {
  Fixture f;
  LogCapture log;
  EXPECT_FALSE(f.object.SendMessage("LoadLevel", 3));
  EXPECT_EQ(log.Count("SendMessage LoadLevel has no receiver!"), 1);
  // A method of that name exists, but a string is not turned into an int: the call is not made and
  // counts as not received.
  EXPECT_FALSE(f.object.SendMessage("Take", std::string("three")));
  EXPECT_TRUE(log.Contains("Target.Take takes int, called with string"));
  EXPECT_TRUE(f.target.calls.empty());
}
