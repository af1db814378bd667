#pragma once
// Int/bool conversions used by the settings toggles.

struct BooleanParser {
  /// True exactly for 1.
  static bool BoolParse(int value) { return value == 1; }
  static int IntParse(bool value) { return value ? 1 : 0; }
  static int NotBool(bool value) { return value ? 0 : 1; }
  /// 0 for 1, otherwise 1 (so 2 gives 1).
  static int NotBool(int value) { return value == 1 ? 0 : 1; }
};
