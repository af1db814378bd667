// Every kind of small JSON file the game reads refuses a misspelt key the same way: one line with
// the file, the line and column of the key, and the keys that are allowed there.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Assets.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(SmallFiles, AMisspeltKeyIsRefusedInEveryKindWithItsPlaceAndTheAllowedKeys) {
  TempFolder folder("doorstep-small-files");
  platform::Assets::SetRoot(folder.path());
  // Turns an asset kind into a reader with the signature of the load field, so the table can hold
  // the three asset kinds and the scripted input side by side. The inner lambda copies kind,
  // because it runs long after the outer call has returned.
  const auto asset = [](const char* kind) {
    return [kind](const std::string& file, std::string& error) {
      return platform::Assets::Load(kind, file, error) != nullptr;
    };
  };
  // Places count from 1 and point at the key's opening quote: in Wall.json the brace is column 1,
  // so 'colour' is at 1:2; in Ice.json a space opens the second line, so 'bounce' is at 2:2.
  const struct {
    const char* kind;
    const char* file;
    const char* text;
    std::function<bool(const std::string&, std::string&)> load;
    const char* error;  // after "PATH:"
  } cases[] = {
      {"material", "Wall.json", "{\"colour\": [1, 0, 0]}", asset("Material"),
       "1:2: unknown key 'colour' (a material takes color, emission, transparent, unlit, hazard, name)"},
      {"physics material", "Ice.json", "{\"dynamicFriction\": 0.1,\n \"bounce\": 0}", asset("PhysicMaterial"),
       "2:2: unknown key 'bounce' (a physics material takes dynamicFriction, staticFriction, bounciness, "
       "frictionCombine, bounceCombine, name)"},
      {"animator controller", "Door.json", "{\"states\": [{\"name\": \"Closed\", \"loops\": true}]}",
       asset("AnimatorController"),
       "1:32: /states/0: unknown key 'loops' (a state takes name, clip, speed, speedParameter, length, loop, "
       "transitions)"},
      {"scripted input", "walk.jsonl", "{\"time\": 0, \"joystick\": [0, 1]}\n{\"time\": 1, \"jostick\": [0, 0]}\n",
       [&](const std::string& file, std::string& error) {
         // Scripted input is opened by its full path, not by a name under the asset root, yet its
         // error must start with the same path.
         return platform::ScriptedInput::Load(folder.path() + "/" + file, error) != nullptr;
       },
       "2:13: unknown key 'jostick' (an input line takes time, joystick, press, key, app, down)"},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens it.
    std::ofstream(folder.path() + "/" + c.file) << c.text;
    std::string error;
    EXPECT_FALSE(c.load(c.file, error)) << c.kind;
    EXPECT_EQ(error, folder.path() + "/" + c.file + ":" + c.error) << c.kind;
  }
  // The root is shared by the whole process and must not keep pointing into the temporary folder.
  platform::Assets::SetRoot("content");
}

}  // namespace
