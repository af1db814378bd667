/*
 * Checks that a change observer hears of a text only while it is visible: the fixture's observer
 * appends "name: text" to a list, and each step edits, hides or shows the text and compares the
 * list.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

class TextObserver : public ::testing::Test {
 protected:
  TextObserver() {
    Text::SetChangeObserver([this](const Text& t) { seen.push_back(t.name() + ": " + t.text()); });
  }
  // seen is destroyed before engine, so the static observer is cleared first; otherwise a
  // notification during the engine's teardown would write to a dead list.
  ~TextObserver() override { Text::SetChangeObserver(nullptr); }
  Engine engine;
  std::vector<std::string> seen;
};

TEST_F(TextObserver, FiresWhenAVisibleTextChangesOrATextBecomesVisible) {
  GameObject& o = engine.CreateObject("Counter");
  Text& text = o.AddComponent<Text>();
  EXPECT_EQ(seen, std::vector<std::string>{"Counter: "});  // became live

  text.SetText("0/3");
  text.SetText("0/3");  // unchanged: nothing
  text.SetText("1/3");
  EXPECT_EQ(seen, (std::vector<std::string>{"Counter: ", "Counter: 0/3", "Counter: 1/3"}));

  seen.clear();
  o.SetActive(false);
  text.SetText("2/3");  // hidden: reported when shown
  EXPECT_TRUE(seen.empty());
  o.SetActive(true);
  EXPECT_EQ(seen, std::vector<std::string>{"Counter: 2/3"});

  seen.clear();
  text.SetEnabled(false);
  text.SetText("3/3");
  text.SetEnabled(true);
  EXPECT_EQ(seen, std::vector<std::string>{"Counter: 3/3"});
}

}  // namespace
}  // namespace platform
