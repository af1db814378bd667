/*
 * Checks settings records: loading them from resources/NAME.json, reading them from JSON text, and
 * changing single fields with RESOURCE.FIELD=VALUE settings. A load starts from the values the
 * record already has, puts the file's fields over them and then applies the overrides in order. If
 * a load fails, the record stays as it was. Declared names and overrides are held by Resources for
 * the whole program, so a test that sets overrides has to clear them again.
 */
#include <gtest/gtest.h>

#include "TempContent.h"
#include "TestTypes.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"

using namespace platform;

namespace {
// The defaults differ from the values in the test files, which is how the tests tell a field that
// was read from one that was left alone.
struct Limits {
  int retries = 1;
  std::string host = "localhost";
  std::vector<scenetest::Waypoint> spots;
  scenetest::Mood mood = scenetest::Mood::Calm;
};
}  // namespace

// Ties each JSON key to its member. A key not listed here is an unknown field to the reader and to
// ParseSetting, even if the struct has a member of that name.
DOORSTEP_RECORD(Limits) {
  r.Field("retries", &Limits::retries)
      .Field("host", &Limits::host)
      .Field("spots", &Limits::spots)
      .Field("mood", &Limits::mood);
}
DOORSTEP_REGISTER_AT_START(Limits);

TEST(Resources, LoadsANamedRecordAndKeepsFieldsTheFileLeavesOut) {
  TempContent content;
  content.Write("resources/Net.json", R"({"retries": 3, "spots": [{"point": [1, 2, 3]}], "mood": "Angry"})");
  // The file does not mention host, so it must keep the default set by the struct.
  Limits limits;
  ASSERT_TRUE(Resources::LoadRecord("Net", limits));
  EXPECT_EQ(limits.retries, 3);
  EXPECT_EQ(limits.host, "localhost");
  ASSERT_EQ(limits.spots.size(), 1u);
  EXPECT_EQ(limits.spots[0].point, Vector3(1, 2, 3));
  EXPECT_EQ(limits.mood, scenetest::Mood::Angry);
}

TEST(Resources, AFaultyResourceIsLoggedAndLeavesTheRecordUntouched) {
  TempContent content;
  std::string path = content.Write("resources/Net.json", R"({"retries": 3, "host": 5})");
  // A Waypoint's marker names an object of a scene, and a settings record is read without one, so
  // the name could not be resolved.
  content.Write("resources/Refs.json", R"({"spots": [{"marker": "someone"}]})");
  Limits limits;
  LogCapture log;
  EXPECT_FALSE(Resources::LoadRecord("Net", limits));
  EXPECT_FALSE(Resources::LoadRecord("Refs", limits));
  EXPECT_FALSE(Resources::LoadRecord("Missing", limits));
  // retries is valid and stands before the faulty host in the file, yet its 3 must not arrive: a
  // record is taken whole or not at all.
  EXPECT_EQ(limits.retries, 1);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "Resource Net not loaded: " + path + " at /host: wrong type: expected a string, found an integer");
  EXPECT_NE(lines[1].find("/spots/0/marker: a settings record cannot refer to scene objects"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("Missing.json: cannot read the file"), std::string::npos) << lines[2];
}

TEST(Resources, RecordFromJsonSkipsUnknownKeysOnlyWhenAsked) {
  Limits limits;
  std::string error;
  // Without the last argument unknown keys are skipped, so extra is no error here; passing false
  // makes the same kind of key a refusal. The name "remote" only says in messages where the text
  // came from.
  EXPECT_TRUE(Resources::RecordFromJson(R"({"retries": 4, "extra": true})", limits, error, "remote"));
  EXPECT_EQ(limits.retries, 4);
  EXPECT_FALSE(Resources::RecordFromJson(R"({"retries": 5, "extra": true})", limits, error, "remote", false));
  EXPECT_EQ(error, "remote at /extra: unknown field 'extra' of Limits");
  EXPECT_FALSE(Resources::RecordFromJson(R"({"retries": )", limits, error, "remote"));
  EXPECT_NE(error.find("remote at line 1"), std::string::npos) << error;
  // Still the 4 of the first call: neither the refused 5 nor the text that breaks off has changed
  // it.
  EXPECT_EQ(limits.retries, 4);
}

namespace {
// Declared once for the setting cases below, as a library's registration does.
[[maybe_unused]] const bool kNetDeclared = (Resources::Declare<Limits>("Net"), true);
}  // namespace

TEST(Resources, ASettingIsCheckedAgainstTheRecordItsResourceHolds) {
  // A setting is checked against the declared record type alone, so no resource file is needed
  // here. The value must be one complete value for its field: 1,"host":"elsewhere" would bring in
  // a second field if it were simply pasted into an object, and is refused as not a whole number.
  // 1.5 is a valid number of the wrong type and so gets a different message from seven.
  const struct {
    const char* text;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {"Net.retries=7", nullptr},
      {"Net.host=example.org", nullptr},  // a string field takes the text as it is
      {"Net.host=", nullptr},
      {"Net.mood=Angry", nullptr},  // so does an enumeration
      {"Net.host=a=b", nullptr},    // the first = ends the field's name
      {"Net.spots=[{\"point\": [1, 2, 3]}]", nullptr},
      {"Nope.retries=7", "Nope.retries=7: no settings resource named 'Nope' (known: "},
      {"Net.tries=7", "Net.tries=7: Net has no field 'tries'"},
      {"Net.retries=seven", "Net.retries=seven: expected a whole number"},
      {"Net.retries=1,\"host\":\"elsewhere\"", "Net.retries=1,\"host\":\"elsewhere\": expected a whole number"},
      {"Net.retries=1.5", "Net.retries=1.5: wrong type: expected an integer, found a number"},
      {"Net.retries=99999999999", "Net.retries=99999999999: the integer is out of range"},
      {"Net.mood=Sulky", "Net.mood=Sulky: "},
      {"Net.retries", "Net.retries: expected RESOURCE.FIELD=VALUE"},
      {".retries=1", ".retries=1: expected RESOURCE.FIELD=VALUE"},
      {"Net.=1", "Net.=1: expected RESOURCE.FIELD=VALUE"},
  };
  for (const auto& c : cases) {
    SettingOverride parsed;
    std::string error;
    const bool taken = Resources::ParseSetting(c.text, parsed, error);
    EXPECT_EQ(taken, c.refusal == nullptr) << c.text << ": " << error;
    if (c.refusal) {
      // rfind from position 0 asks whether the error starts with the expected text. The rest is
      // left open because it can list names that depend on what else is declared.
      EXPECT_EQ(error.rfind(c.refusal, 0), 0u) << "got: " << error << "\nwanted: " << c.refusal;
    }
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Resources, SettingsApplyAfterTheFileInTheOrderGiven) {
  TempContent content;
  content.Write("resources/Net.json", R"({"retries": 3, "host": "file.example"})");
  std::vector<SettingOverride> overrides;
  for (const char* text : {"Net.retries=5", "Net.retries=6", "Net.mood=Angry"}) {
    SettingOverride o;
    std::string error;
    ASSERT_TRUE(Resources::ParseSetting(text, o, error)) << error;
    overrides.push_back(o);
  }
  // Replaces the whole list, as the empty list below shows. The two settings for retries are kept
  // in order, so the file's 3 becomes 5 and then 6.
  Resources::SetOverrides(overrides);
  Limits limits;
  ASSERT_TRUE(Resources::LoadRecord("Net", limits));
  EXPECT_EQ(limits.retries, 6) << "the last one wins";
  EXPECT_EQ(limits.host, "file.example") << "what no setting names comes from the file";
  EXPECT_EQ(limits.mood, scenetest::Mood::Angry);
  // Without this the overrides would also apply to every later load in the program, including the
  // one that follows.
  Resources::SetOverrides({});
  Limits plain;
  ASSERT_TRUE(Resources::LoadRecord("Net", plain));
  EXPECT_EQ(plain.retries, 3);
}
