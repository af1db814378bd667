#pragma once
// How far the player has got: the level Ready opens and the levels the level select unlocks.

class LevelUnlock {
 public:
  /// The stored "CurrentLevel" when it names a level of this build, else level 1 (a store from a
  /// build with more levels, or a damaged one, must not open a scene that does not exist).
  static int LevelToOpen(int totalLevel);
  /// The highest level unlocked, 1..totalLevel: "HighestLevel", or a valid "CurrentLevel" when that
  /// is higher (stores written before "HighestLevel" existed).
  static int HighestReached(int totalLevel);
  /// After `level` is completed: stores nextLevel as "CurrentLevel" and raises "HighestLevel" to the
  /// level after it (never lowering it), both in one write, so that a kill cannot save one alone.
  static void RecordCompleted(int level, int totalLevel, int nextLevel);
};
