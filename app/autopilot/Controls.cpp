#include "app/autopilot/Controls.h"

#include <cstdio>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/system/Trace.h"

using namespace platform;

namespace app {

Controls::Controls(InputSystem& input, std::unique_ptr<std::ostream> record)
    : input_(input), record_(std::move(record)) {
  if (record_) *record_ << "# Recorded by the autopilot.\n";
}

Controls::~Controls() = default;

void Controls::Stick(Vector2 value) {
  // Whole hundredths: the stick is not resent for changes no one could tell apart.
  value = glm::round(value * 100.0f) / 100.0f;
  if (sentAny_ && value == sent_) return;
  sent_ = value;
  sentAny_ = true;
  ScriptedAction a;
  a.kind = ScriptedAction::Kind::Joystick;
  a.time = Time::unscaledTime();
  a.joystick = value;
  input_.Perform(a);
  if (record_) {
    char line[96];
    std::snprintf(line, sizeof line, "{\"time\": %.4f, \"joystick\": [%.2f, %.2f]}\n", ReplayTime(), value.x, value.y);
    *record_ << line << std::flush;
  }
}

double Controls::ReplayTime() {
  // Written half a frame on, so the replay's frame finding puts it in the frame that acts on it.
  return static_cast<double>(Time::unscaledTime()) + static_cast<double>(Time::unscaledDeltaTime()) / 2;
}

void Controls::Press(const std::string& button) {
  ScriptedAction a;
  a.kind = ScriptedAction::Kind::Press;
  a.time = Time::unscaledTime();
  a.button = button;
  input_.Perform(a);
  Trace::Emit("autopilot", {{"press", button}});
  if (record_) {
    char time[32];
    std::snprintf(time, sizeof time, "%.4f", ReplayTime());
    *record_ << "{\"time\": " << time << ", \"press\": \"" << button << "\"}\n" << std::flush;
  }
}

}  // namespace app
