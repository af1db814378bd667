#pragma once
// A replay script: timed joystick values, button presses and keys read from an input file.
//
// The file has one JSON object per line, each with "time" (seconds of unscaled time, so a
// paused game can still be driven) and exactly one action:
//   {"time": 1.5, "joystick": [0, 1]}             on-screen joystick value, held until changed
//   {"time": 3,   "press": "RestartButton"}       press the button on the active object so named
//   {"time": 2,   "key": "space", "down": true}   a key goes down (or up with false); the key
//                                                 is a name (see KeyCodeFromName) or a number
//   {"time": 4,   "app": "pause"}                 the application goes to the background
//                                                 ("resume": it comes back), as a minimised window
// Blank lines and lines starting with '#' are skipped. Times may not go backwards.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace platform {

struct ScriptedAction {
  enum class Kind { Joystick, Press, Key, App };
  double time = 0.0;
  int line = 0;  // 1-based line in the file
  Kind kind = Kind::Joystick;
  Vector2 joystick{0.0f};
  std::string button;
  KeyCode key = KeyCode::None;
  bool down = false;    // a Key action: down (true) or up
  bool paused = false;  // an App action: "pause" (true) or "resume" (false)
};

class ScriptedInput {
 public:
  /// Limits on what a script may hold; a bigger file is refused.
  static constexpr std::size_t MaxFileBytes = 16u << 20;
  static constexpr std::size_t MaxLineBytes = 4096;

  /// Reads and checks the whole file. On a fault returns nullptr and sets error to
  /// "PATH:LINE:COLUMN: reason" (or "PATH: reason" when the file cannot be read).
  static std::unique_ptr<ScriptedInput> Load(const std::string& path, std::string& error);
  /// The same for text already in memory; path is only used in messages.
  static std::unique_ptr<ScriptedInput> Parse(std::string_view text, const std::string& path, std::string& error);

  const std::vector<ScriptedAction>& actions() const { return actions_; }
  const std::string& path() const { return path_; }

  /// The actions not yet handed out whose time is before `until` seconds, in file order.
  std::span<const ScriptedAction> TakeDue(double until);
  bool finished() const { return next_ >= actions_.size(); }

 private:
  std::string path_;
  std::vector<ScriptedAction> actions_;
  std::size_t next_ = 0;
};

}  // namespace platform
