/*
 * Reads and writes level progress in the preferences, where CurrentLevel is the level to open next
 * and HighestLevel the furthest one unlocked. Stored numbers are checked against the build's level
 * count before use.
 */
#include "game/flow/LevelUnlock.h"

#include <algorithm>
#include <string>

#include "game/flow/Constant.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

using platform::PlayerPrefs;

int LevelUnlock::LevelToOpen(int totalLevel) {
  const int stored = PlayerPrefs::GetInt(Constant::CurrentLevel, 1);
  if (stored >= 1 && stored <= totalLevel) return stored;
  platform::Log::Warning("Stored level " + std::to_string(stored) + " is not a level of this build (1.." +
                         std::to_string(totalLevel) + "); opening level 1");
  return 1;
}

int LevelUnlock::HighestReached(int totalLevel) {
  // Without this, the clamp at the end would get an upper bound below its lower one, which
  // std::clamp does not allow.
  if (totalLevel < 1) return 1;
  int highest = PlayerPrefs::GetInt(Constant::HighestLevel, 1);
  const int current = PlayerPrefs::GetInt(Constant::CurrentLevel, 1);
  if (current >= 1 && current <= totalLevel) highest = std::max(highest, current);
  return std::clamp(highest, 1, totalLevel);
}

void LevelUnlock::RecordCompleted(int level, int totalLevel, int nextLevel) {
  // Of 10 levels, completing 3 reaches 4, while completing 10 stays at 10.
  const int reached = std::clamp(level + 1, 1, std::max(totalLevel, 1));
  if (totalLevel >= 1 && reached > PlayerPrefs::GetInt(Constant::HighestLevel, 1))
    PlayerPrefs::SetInts({{Constant::HighestLevel, reached}, {Constant::CurrentLevel, nextLevel}});
  else
    PlayerPrefs::SetInt(Constant::CurrentLevel, nextLevel);
}
