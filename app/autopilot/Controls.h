#pragma once
// The autopilot's hands: the joystick value and the button presses it gives the InputSystem, as
// a player's input would, and the same written as a replay script when it records.
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/Math.h"

namespace platform {
class InputSystem;
}

namespace app {

class Controls {
 public:
  /// With a record stream, every stick change and press is also written there (--input's format).
  Controls(platform::InputSystem& input, std::unique_ptr<std::ostream> record);
  ~Controls();

  /// Holds the stick at value (to whole hundredths); an unchanged value is not sent again.
  void Stick(platform::Vector2 value);
  void Press(const std::string& button);

  /// The stick value sent last, and whether any was.
  platform::Vector2 sent() const { return sent_; }
  bool sentAny() const { return sentAny_; }
  /// Whether the record stream failed a write (the recording is then incomplete).
  bool recordFailed() const { return record_ && !*record_; }

 private:
  /// The time a replay gives an action taken now: inside the next frame, where it takes effect.
  static double ReplayTime();

  platform::InputSystem& input_;
  std::unique_ptr<std::ostream> record_;
  platform::Vector2 sent_{0.0f};
  bool sentAny_ = false;
};

}  // namespace app
