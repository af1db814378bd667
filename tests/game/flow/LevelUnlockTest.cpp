/*
 * Checks what a win stores, namely the level to play next and the highest level reached, and which
 * level a stored number opens. A win is decided through GameStateManager, dispatched after a
 * delay, and written as the completed popup first shows. One test puts a real SQLite file behind
 * PlayerPrefs to see what reaches the disk when a write is refused.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "game/flow/Constant.h"
#include "game/flow/LevelUnlock.h"
#include "platform/core/LogCapture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/game/flow/LevelFixture.h"
#include "tests/support/TempFolder.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using leveltest::LevelOptions;
using GameState = GameManager::GameState;

namespace {

// A build of eight scenes holds five levels.
struct CompletionCase {
  const char* name;
  // From 1 to 5. The scene index is one higher, so level 1 is scene 2 and level 5 is scene 6.
  int level;
  int highestBefore;  // 0: nothing stored
  int highestAfter;
};
// GoogleTest calls this to describe the parameter in its messages, where it would otherwise print
// raw bytes.
void PrintTo(const CompletionCase& c, std::ostream* os) {
  *os << c.name << " (level " << c.level << " of 5, HighestLevel " << c.highestBefore << " -> " << c.highestAfter
      << ")";
}

class LevelCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(LevelCompletion, RecordsTheHighestLevelReachedBesideTheNextLevel) {
  const CompletionCase& c = GetParam();
  LevelFixture f(LevelOptions{8, c.level + 1, 4});
  // A 0 leaves the key missing, which is a different case from a stored 0.
  if (c.highestBefore) PlayerPrefs::SetInt(Constant::HighestLevel, c.highestBefore);
  f.engine.Frame(kDt);
  ASSERT_EQ(f.gm->currentLevel, c.level);
  f.gm->GameStateManager(GameState::LevelCompleted, 1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::HighestLevel, 1), c.highestBefore ? c.highestBefore : 1)
      << "written when the completion is dispatched, not when it is decided";
  f.Run(1.0f + 2 * kDt);  // the popup stores both as it first shows
  EXPECT_TRUE(f.completedPopup->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::HighestLevel, 1), c.highestAfter);
  // Level 5 is the last, so the next level wraps to 1 while the highest stays at 5. Replaying
  // level 2 stores 3 here and leaves the highest at 4.
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::CurrentLevel, 0), c.level == 5 ? 1 : c.level + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCompletion,
                         ::testing::Values(CompletionCase{"FirstLevelUnlocksTheSecond", 1, 0, 2},
                                           CompletionCase{"LastLevelStaysAtTheLast", 5, 5, 5},
                                           CompletionCase{"ReplayingAnEarlyLevelNeverLowersIt", 2, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A win is written in one transaction: where the store refuses one key (a kill at the moment of
// winning, here a trigger), neither is saved, and Ready never replays the level just won while
// the select shows the next one open.
TEST(LevelCompletion, TheNextLevelAndTheHighestReachedAreSavedTogetherOrNotAtAll) {
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  {
    // Seeds the old value that must survive, and closes the store before a second connection adds
    // the trigger.
    PreferenceStore store(path);
    ASSERT_TRUE(store.SetInt(Constant::CurrentLevel, 1));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Just the CurrentLevel row is refused, so HighestLevel would be saved if it were written on its
  // own. ABORT undoes the failing statement but leaves the transaction open, so the rollback is up
  // to the store.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER hold BEFORE INSERT ON prefs WHEN NEW.key = 'CurrentLevel' "
                         "BEGIN SELECT RAISE(ABORT, 'held'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    LevelFixture f(LevelOptions{8, 2, 4});
    LogCapture log;  // the refused write says so
    // Opened after the fixture is built, so that the level's writes go to this file.
    ASSERT_TRUE(PlayerPrefs::Open(path));
    f.engine.Frame(kDt);
    f.gm->GameStateManager(GameState::LevelCompleted, 1.0f);
    f.Run(1.0f + 2 * kDt);
    EXPECT_TRUE(f.completedPopup->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::CurrentLevel, 0), 2) << "the run plays on with it in memory";
  }
  // A fresh store reads what is in the file, while PlayerPrefs above answered 2 from memory.
  PreferenceStore reread(path);
  EXPECT_EQ(reread.GetInt(Constant::CurrentLevel, 0), 1);
  EXPECT_FALSE(reread.HasKey(Constant::HighestLevel)) << "half a win was saved";
}

TEST(LevelUnlock, ReadyOpensOnlyLevelsOfThisBuild) {
  PlayerPrefs::OpenInMemory();
  // 1 and 5 are the edges of the valid range. A number outside it opens level 1 and is not moved
  // to the nearest level: 6 gives 1, not 5.
  const std::pair<int, int> cases[] = {{1, 1}, {5, 5}, {0, 1}, {6, 1}, {99, 1}, {-3, 1}};
  for (auto [stored, opened] : cases) {
    PlayerPrefs::SetInt(Constant::CurrentLevel, stored);
    EXPECT_EQ(LevelUnlock::LevelToOpen(5), opened) << "stored " << stored;
  }
  PlayerPrefs::Close();
}

}  // namespace
