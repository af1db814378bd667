/*
 * Tests how a button reacts to clicks made in code, by mouse, by touch and by a script that names
 * it. Two receiver behaviours share a target object and are registered for lookup by method name,
 * so a button's onClick bindings can reach them; what they record shows which calls arrived and in
 * what order. Pointer tests feed input first and then run a frame, because the press is handled
 * while the engine steps. The boxes are placed so that a coordinate falls on one button, on an
 * overlap, or on a graphic covering it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UIFixture.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Reflect.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UITree.h"

namespace testing_support {

// Records the by-name calls a button makes.
class ClickReceiver : public platform::Behaviour {
 public:
  // Kept in call order and compared whole, so a missing, extra or swapped call fails the test.
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void TakeInt(int v) { calls.push_back("int " + std::to_string(v)); }
  // std::to_string prints a float with six decimals, so 0.5 is recorded as "float 0.500000".
  void TakeFloat(float v) { calls.push_back("float " + std::to_string(v)); }
  void TakeBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
  void TakeString(std::string v) { calls.push_back("string " + v); }
  void Explode() { throw std::runtime_error("boom"); }
};

// Shares the method name Ping with ClickReceiver, so a test can tell which component a binding
// picked.
class OtherReceiver : public platform::Behaviour {
 public:
  int pings = 0;
  void Ping() { ++pings; }
};

}  // namespace testing_support

// These strings are what a binding's method name is matched against, and the qualified type name
// is what the tests pass as its component.
DOORSTEP_TYPE(testing_support::ClickReceiver) {
  r.Method("Ping", &testing_support::ClickReceiver::Ping);
  r.Method("TakeInt", &testing_support::ClickReceiver::TakeInt);
  r.Method("TakeFloat", &testing_support::ClickReceiver::TakeFloat);
  r.Method("TakeBool", &testing_support::ClickReceiver::TakeBool);
  r.Method("TakeString", &testing_support::ClickReceiver::TakeString);
  r.Method("Explode", &testing_support::ClickReceiver::Explode);
}
DOORSTEP_REGISTER_AT_START(testing_support::ClickReceiver);
DOORSTEP_TYPE(testing_support::OtherReceiver) { r.Method("Ping", &testing_support::OtherReceiver::Ping); }
DOORSTEP_REGISTER_AT_START(testing_support::OtherReceiver);

namespace platform {
namespace {

using testing_support::ClickReceiver;
using testing_support::OtherReceiver;

class ButtonTest : public testing_support::UIFixture {
 protected:
  // Members are initialised in this order, which puts OtherReceiver on the target ahead of
  // ClickReceiver. Swapping them would change which Ping an unnamed binding finds.
  GameObject& target = engine.CreateObject("Target");
  OtherReceiver& other = target.AddComponent<OtherReceiver>();
  ClickReceiver& receiver = target.AddComponent<ClickReceiver>();

  // The Image gives the object a graphic for pointers to land on; the returned reference is to the
  // Button on that same object.
  Button& MakeButton(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
    GameObject& o = Box(name, x, y, w, h, parent);
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
  }
  // An empty component leaves the choice to the method lookup. The argument kind keeps its
  // default, which calls the method with nothing, so a caller that needs a value sets both the
  // kind and the matching field.
  static ClickBinding Bind(GameObject& target, std::string method, std::string component = "") {
    ClickBinding b;
    b.target = &target;
    b.method = std::move(method);
    b.component = std::move(component);
    return b;
  }
};

TEST_F(ButtonTest, BindingsCallByNameWithAndWithoutArgument) {
  Button& button = MakeButton("Button", 0, 0, 100, 100);
  // Names its component because OtherReceiver comes first on the target and has a Ping too.
  ClickBinding none = Bind(target, "Ping", "testing_support::ClickReceiver");
  // No component is needed here: OtherReceiver has no TakeInt, so the lookup goes on to
  // ClickReceiver.
  ClickBinding i = Bind(target, "TakeInt");
  i.argument = ClickBinding::Argument::Int;
  i.intArgument = 7;
  ClickBinding f = Bind(target, "TakeFloat");
  f.argument = ClickBinding::Argument::Float;
  f.floatArgument = 0.5f;
  ClickBinding b = Bind(target, "TakeBool");
  b.argument = ClickBinding::Argument::Bool;
  b.boolArgument = true;
  ClickBinding s = Bind(target, "TakeString");
  s.argument = ClickBinding::Argument::String;
  s.stringArgument = "hello";
  button.onClick = {none, i, f, b, s};
  // Expected last in the list below: listeners added in code run after the onClick bindings.
  button.AddListener([&] { receiver.calls.push_back("listener"); });

  EXPECT_TRUE(button.Click());
  EXPECT_EQ(receiver.calls,
            (std::vector<std::string>{"Ping", "int 7", "float 0.500000", "bool true", "string hello", "listener"}));
  EXPECT_EQ(other.pings, 0);  // the named component was chosen over the first one with Ping
}

TEST_F(ButtonTest, UnnamedComponentMeansTheFirstThatHasTheMethod) {
  Button& button = MakeButton("Button", 0, 0, 100, 100);
  button.onClick = {Bind(target, "Ping")};
  button.Click();
  EXPECT_EQ(other.pings, 1);
  EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(ButtonTest, AFailingBindingIsLoggedAndTheRestStillRun) {
  Button& button = MakeButton("Button", 0, 0, 100, 100);
  GameObject& gone = engine.CreateObject("Gone");
  // Naming ClickReceiver makes the lookup succeed, so what fails is the argument check and not the
  // search for the method.
  ClickBinding wrongArg = Bind(target, "TakeInt", "testing_support::ClickReceiver");  // needs an int
  // The first four bindings fail in four different ways: unknown method, exception, destroyed
  // target, missing argument. The good one stands last, so it is reached only if none of them
  // stops the loop.
  button.onClick = {Bind(target, "Missing"), Bind(target, "Explode"), Bind(gone, "Ping"), wrongArg,
                    Bind(target, "Ping", "testing_support::ClickReceiver")};
  engine.Destroy(gone);
  // Runs a frame so that the destroyed object is gone by the time the button is clicked.
  engine.Frame(kDt);
  // Starts after that frame, so the messages checked below come from the click.
  LogCapture log;
  button.Click();
  EXPECT_EQ(receiver.calls, std::vector<std::string>{"Ping"});
  EXPECT_TRUE(log.Contains("Button Button: no method Missing on Target"));
  EXPECT_TRUE(log.Contains("Button Button onClick Explode threw: boom"));
  EXPECT_TRUE(log.Contains("Button Button: onClick target of Ping is gone"));
  EXPECT_TRUE(log.Contains("takes int, called with no argument")) << log.Lines().size();
}

// Each case switches the button off in one way and expects the same result from a direct Click, a
// tap and a hit test.
TEST_F(ButtonTest, NotInteractableButtonsIgnoreClicksAndPointers) {
  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers; both parameters are
    // passed even where a case uses one.
    void (*make)(Button&, CanvasGroup&);
  } cases[] = {
      {"own flag off", [](Button& b, CanvasGroup&) { b.interactable = false; }},
      {"group not interactable", [](Button&, CanvasGroup& g) { g.interactable = false; }},
      {"component disabled", [](Button& b, CanvasGroup&) { b.SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& group = Box(std::string("Group ") + c.what, 0, 0, 1000, 500);
    CanvasGroup& g = group.AddComponent<CanvasGroup>();
    Button& button = MakeButton("Button", 100, 100, 100, 100, &group);
    button.onClick = {Bind(target, "Ping", "testing_support::ClickReceiver")};
    c.make(button, g);
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_FALSE(button.Click());
    // The button spans 100 to 200 on both axes, so (150, 150) is its centre and a miss cannot
    // explain the missing click.
    Tap(150, 150);
    EXPECT_EQ(UITree::ButtonAt(engine, {150, 150}), nullptr);
    EXPECT_TRUE(receiver.calls.empty());
    // Takes this case's group out of the scene, so the next case's tap and hit test meet only its
    // own button.
    group.SetActive(false);
  }
}

TEST_F(ButtonTest, PointerClicksTheTopmostButtonOnReleaseOverIt) {
  Button& below = MakeButton("Below", 0, 0, 200, 200);
  // Covers 100 to 300 on both axes, so the two buttons share the square from 100 to 200.
  Button& above = MakeButton("Above", 100, 100, 200, 200);  // later sibling: on top
  int belowClicks = 0, aboveClicks = 0;
  below.AddListener([&] { ++belowClicks; });
  above.AddListener([&] { ++aboveClicks; });

  Tap(150, 150);  // overlap
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);
  Tap(50, 50);
  EXPECT_EQ(belowClicks, 1);

  // Down on one, up on the other: neither.
  input.FeedMouseButton(0, true, 50, 50);
  // A frame between press and release lets the button under the press be settled before the
  // pointer turns up elsewhere. (50, 50) lies on Below alone and (250, 250) on Above alone.
  engine.Frame(kDt);
  input.FeedMouseButton(0, false, 250, 250);
  engine.Frame(kDt);
  EXPECT_EQ(belowClicks, 1);
  EXPECT_EQ(aboveClicks, 1);

  // A finger works the same way, and its press can span frames.
  input.FeedTouch(0, TouchPhase::Began, 250, 250);
  engine.Frame(kDt);
  // Still 1: the press alone does not click, the release does.
  EXPECT_EQ(aboveClicks, 1);
  // The finger has moved by 10 pixels each way but is still over Above, which is enough for a
  // click.
  input.FeedTouch(0, TouchPhase::Ended, 260, 240);
  engine.Frame(kDt);
  EXPECT_EQ(aboveClicks, 2);

  // A cancelled touch clicks nothing.
  input.FeedTouch(1, TouchPhase::Began, 250, 250);
  input.FeedTouch(1, TouchPhase::Canceled, 250, 250);
  engine.Frame(kDt);
  EXPECT_EQ(aboveClicks, 2);
}

TEST_F(ButtonTest, GraphicsOnTopBlockUnlessTheirGroupLetsPointersThrough) {
  Button& button = MakeButton("Button", 0, 0, 200, 200);
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  // Created after the button and as large as the canvas, so it lies on top everywhere. It has no
  // Button, yet it takes the tap instead of letting it fall through.
  GameObject& cover = Box("Cover", 0, 0, 1000, 500);
  cover.AddComponent<Image>();
  Tap(50, 50);
  EXPECT_EQ(clicks, 0);

  CanvasGroup& group = cover.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  Tap(50, 50);
  EXPECT_EQ(clicks, 1);

  // Blocking is switched back on so that the next tap gets through on account of raycastTarget
  // alone.
  group.blocksRaycasts = true;
  cover.GetComponent<Image>()->raycastTarget = false;
  Tap(50, 50);
  EXPECT_EQ(clicks, 2);

  // A label on the button passes its press to the button.
  GameObject& label = Box("Label", 10, 10, 50, 20, &button.gameObject());
  label.AddComponent<Image>();
  // (20, 20) is inside the label, which spans 10 to 60 by 10 to 30, so the hit graphic has no
  // Button itself and its parent's is used.
  Tap(20, 20);
  EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonTest, ScriptedPressFindsTheButtonByObjectName) {
  Button& button = MakeButton("RestartButton", 0, 0, 100, 100);
  button.onClick = {Bind(target, "Ping", "testing_support::ClickReceiver")};
  MakeButton("Locked", 0, 0, 10, 10).interactable = false;
  std::string error;
  auto script = ScriptedInput::Parse(
      "{\"time\":0.04,\"press\":\"RestartButton\"}\n{\"time\":0.04,\"press\":\"Nobody\"}\n"
      "{\"time\":0.04,\"press\":\"Locked\"}\n",
      "press.jsonl", error);
  ASSERT_TRUE(script) << error;
  input.SetScript(std::move(script));
  LogCapture log;
  // With 0.02 s frames these two start at 0 and 0.02, before the script's 0.04. The third starts
  // at 0.04 and plays all three presses.
  engine.RunFrames(2, kDt);
  EXPECT_TRUE(receiver.calls.empty());
  engine.Frame(kDt);
  EXPECT_EQ(receiver.calls, std::vector<std::string>{"Ping"});
  // A press that finds no button, or a locked one, is logged once and does not stop the other
  // presses of that frame.
  EXPECT_EQ(log.Count("Scripted press: no active button named 'Nobody'"), 1);
  EXPECT_EQ(log.Count("Scripted press: button 'Locked' is not interactable"), 1);
}

}  // namespace
}  // namespace platform
