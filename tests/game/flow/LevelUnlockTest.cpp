#include <gtest/gtest.h>

#include "game/flow/Constant.h"
#include "game/flow/LevelUnlock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using leveltest::LevelOptions;
using GameState = GameManager::GameState;

namespace {

// A build of eight scenes holds five levels.
struct CompletionCase {
  const char* name;
  int level;
  int highestBefore;  // 0: nothing stored
  int highestAfter;
};
void PrintTo(const CompletionCase& c, std::ostream* os) {
  *os << c.name << " (level " << c.level << " of 5, HighestLevel " << c.highestBefore << " -> " << c.highestAfter
      << ")";
}

class LevelCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(LevelCompletion, RecordsTheHighestLevelReachedBesideTheNextLevel) {
  const CompletionCase& c = GetParam();
  LevelFixture f(LevelOptions{8, c.level + 1, 4});
  if (c.highestBefore) PlayerPrefs::SetInt(Constant::HighestLevel, c.highestBefore);
  f.engine.Frame(kDt);
  ASSERT_EQ(f.gm->currentLevel, c.level);
  f.gm->GameStateManager(GameState::LevelCompleted, 1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::HighestLevel, 1), c.highestBefore ? c.highestBefore : 1)
      << "written when the completion is dispatched, not when it is decided";
  f.Run(1.0f + 2 * kDt);  // the popup stores both as it first shows
  EXPECT_TRUE(f.completedPopup->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::HighestLevel, 1), c.highestAfter);
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::CurrentLevel, 0), c.level == 5 ? 1 : c.level + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCompletion,
                         ::testing::Values(CompletionCase{"FirstLevelUnlocksTheSecond", 1, 0, 2},
                                           CompletionCase{"LastLevelStaysAtTheLast", 5, 5, 5},
                                           CompletionCase{"ReplayingAnEarlyLevelNeverLowersIt", 2, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelUnlock, ReadyOpensOnlyLevelsOfThisBuild) {
  PlayerPrefs::OpenInMemory();
  const std::pair<int, int> cases[] = {{1, 1}, {5, 5}, {0, 1}, {6, 1}, {99, 1}, {-3, 1}};
  for (auto [stored, opened] : cases) {
    PlayerPrefs::SetInt(Constant::CurrentLevel, stored);
    EXPECT_EQ(LevelUnlock::LevelToOpen(5), opened) << "stored " << stored;
  }
  PlayerPrefs::Close();
}

}  // namespace
