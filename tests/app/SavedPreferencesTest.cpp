// Saved data survives upgrades: tests/app/saved/prefs-0.1.0.sqlite is the preference store that
// release 0.1.0 wrote while a player accepted the privacy popup, turned the sound off, beat levels
// 1 to 4, zoomed the camera out and then played level 1 again. This build opens it in place and
// reads every key back, through the store and through the game itself.
//
// It was made with the 0.1.0 binary on one empty --data-dir, headless, --seed 0, in this order:
// scene0-menu, scene2-win, scene3-win, scene4-win, scene5-win (each replay for its .expect's
// seconds), a first-level run of 4 s pressing ZoomButton at 2 s, and scene2-win again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "game/flow/Constant.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/ads/ConscentPopup.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::PlayerPrefs;

constexpr const char* kSaved = DOORSTEP_SOURCE_DIR "/tests/app/saved/prefs-0.1.0.sqlite";

struct Saved {
  const char* key;
  std::variant<int, float> value;
};

// Every key the game writes, with what that player left in it.
const Saved kKeys[] = {
    {ConscentPopup::ConsentKey, 1}, {Constant::SoundVolume, 0},    {Constant::CurrentLevel, 2},
    {Constant::HighestLevel, 5},    {Constant::CameraZoom, -1.0f},
};

// A copy in a data folder of the test's own: the committed file is never opened for writing.
std::string CopyInto(const TempFolder& dir) {
  fs::create_directories(dir / "data");
  const std::string path = dir / "data" + "/" + PlayerPrefs::FileName;
  fs::copy_file(kSaved, path);
  return path;
}

void ExpectEveryKey(const char* when) {
  for (const Saved& s : kKeys) {
    EXPECT_TRUE(PlayerPrefs::HasKey(s.key)) << when << ": " << s.key;
    // Defaults unlike the saved values, so a missing key or one read as another type shows.
    if (const int* i = std::get_if<int>(&s.value))
      EXPECT_EQ(PlayerPrefs::GetInt(s.key, *i + 7), *i) << when << ": " << s.key;
    else
      EXPECT_EQ(PlayerPrefs::GetFloat(s.key, 42.0f), std::get<float>(s.value)) << when << ": " << s.key;
  }
}

}  // namespace

TEST(SavedPreferences, TheStoreOfRelease010OpensInPlaceWithEveryKey) {
  const TempFolder dir("doorstep-saved-prefs");
  const std::string path = CopyInto(dir);
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_FALSE(PlayerPrefs::store().movedAsideTo()) << "an old store is not broken";
  EXPECT_TRUE(PlayerPrefs::store().isWritable());
  ExpectEveryKey("opened");

  // Written to by this build and opened again, it keeps the rest.
  EXPECT_TRUE(PlayerPrefs::SetInt(Constant::CurrentLevel, 3));
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::CurrentLevel, 0), 3);
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::HighestLevel, 0), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat(Constant::CameraZoom, 0.0f), -1.0f);
  PlayerPrefs::Close();
}

// The game on that data folder: no privacy popup, levels 1 to 5 open in the level select, and
// Play goes on with level 2.
TEST(SavedPreferences, TheGameCarriesOnWhereThatPlayerLeftOff) {
  const TempFolder dir("doorstep-saved-game");
  CopyInto(dir);
  const std::string input = dir / "menu.jsonl";
  std::ofstream(input) << R"({"time": 4, "press": "PlayButton"})"
                          "\n"
                          R"({"time": 5, "press": "BackButton"})"
                          "\n"
                          R"({"time": 6.5, "press": "ReadyButton"})"
                          "\n";
  const std::string trace = dir / "trace.jsonl";
  const ProgramResult run = RunProgram({DOORSTEP_BINARY, "--headless", "--scene", "0", "--seed", "0", "--seconds", "9",
                                        "--data-dir", dir / "data", "--input", input, "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << run.Describe();

  std::vector<int> scenes;
  std::vector<std::string> levelButtons;
  bool consentShown = false;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["event"] == "scene") scenes.push_back(e["index"].get<int>());
    if (e["event"] == "text" && e["object"] == "ConsentTitle") consentShown = true;
    if (e["event"] == "text" && e["object"] == "LevelButtonLabel") levelButtons.push_back(e["text"]);
  }
  EXPECT_FALSE(consentShown) << "consent was given with the old build";
  ASSERT_GE(levelButtons.size(), 6u);
  EXPECT_EQ(levelButtons[4], "Level 5");
  EXPECT_EQ(levelButtons[5], "Level 6 (locked)");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back(), 3) << "CurrentLevel 2 is build index 3";
}
