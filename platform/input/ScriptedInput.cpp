#include "platform/input/ScriptedInput.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Printable.h"
#include "platform/core/RegularFile.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Accepts a number that fits a double and is finite; JSON integers count as numbers.
bool FiniteNumber(const Json& j, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return std::isfinite(out);
}

std::string Trimmed(std::string_view s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(" \t\r");
  return std::string(s.substr(begin, end - begin + 1));
}

bool ReadAction(const Json& j, ScriptedAction& action, std::string& reason);

// One line to one action; false with a reason (without the location) on a fault. Every
// exception of the JSON library ends here as a reason.
bool ParseLine(const std::string& text, ScriptedAction& action, std::string& reason) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    reason = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const Json::out_of_range& e) {
    // 1e999, 1e400 or a 400-digit integer: no double holds it. The message quotes the number,
    // shortened here when it is long.
    std::string what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    if (auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open + 25)
      what = what.substr(0, open + 21) + "..." + what.substr(close);
    reason = "not valid JSON (" + what + ")";
    return false;
  } catch (const std::exception& e) {
    reason = std::string("not valid JSON (") + e.what() + ")";
    return false;
  }
  try {
    return ReadAction(j, action, reason);
  } catch (const std::exception& e) {
    reason = e.what();
    return false;
  }
}

bool ReadAction(const Json& j, ScriptedAction& action, std::string& reason) {
  if (!j.is_object()) {
    reason = "expected a JSON object";
    return false;
  }
  if (!j.contains("time")) {
    reason = "missing \"time\"";
    return false;
  }
  if (!FiniteNumber(j["time"], action.time) || action.time < 0.0) {
    reason = "\"time\" must be a number of seconds, 0 or more";
    return false;
  }
  int actions = 0;
  for (const auto& [key, value] : j.items()) {
    if (key == "time" || key == "down") continue;
    if (key == "joystick" || key == "press" || key == "key" || key == "app") {
      ++actions;
      continue;
    }
    reason = "unknown field \"" + key + "\"";
    return false;
  }
  if (actions != 1) {
    reason = actions == 0 ? "no action (expected one of \"joystick\", \"press\", \"key\", \"app\")"
                          : "more than one action on one line";
    return false;
  }
  if (j.contains("down") && !j.contains("key")) {
    reason = "\"down\" belongs to a \"key\" action";
    return false;
  }

  if (j.contains("joystick")) {
    const Json& v = j["joystick"];
    double x = 0, y = 0;
    if (!v.is_array() || v.size() != 2 || !FiniteNumber(v[0], x) || !FiniteNumber(v[1], y) || std::abs(x) > 1.0 ||
        std::abs(y) > 1.0) {
      reason = "\"joystick\" must be [x, y] with each value from -1 to 1";
      return false;
    }
    action.kind = ScriptedAction::Kind::Joystick;
    action.joystick = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }
  if (j.contains("press")) {
    const Json& v = j["press"];
    if (!v.is_string() || v.get<std::string>().empty()) {
      reason = "\"press\" must be the name of the button's object";
      return false;
    }
    action.kind = ScriptedAction::Kind::Press;
    action.button = v.get<std::string>();
    return true;
  }
  if (j.contains("app")) {
    const Json& v = j["app"];
    if (!v.is_string() || (v.get<std::string>() != "pause" && v.get<std::string>() != "resume")) {
      reason = "\"app\" must be \"pause\" or \"resume\"";
      return false;
    }
    action.kind = ScriptedAction::Kind::App;
    action.paused = v.get<std::string>() == "pause";
    return true;
  }
  const Json& k = j["key"];
  std::optional<KeyCode> key;
  if (k.is_string()) {
    key = KeyCodeFromName(k.get<std::string>());
  } else if (k.is_number_unsigned() && k.get<std::uint64_t>() > std::uint64_t{INT64_MAX}) {
    key = std::nullopt;
  } else if (k.is_number_integer()) {
    key = KeyCodeFromNumber(k.get<long long>());
  } else {
    reason = "\"key\" must be a key name or a key code number";
    return false;
  }
  if (!key || *key == KeyCode::None) {
    reason = "unknown key " + k.dump();
    return false;
  }
  if (!j.contains("down") || !j["down"].is_boolean()) {
    reason = "a \"key\" action needs \"down\": true or false";
    return false;
  }
  action.kind = ScriptedAction::Kind::Key;
  action.key = *key;
  action.down = j["down"].get<bool>();
  return true;
}

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
  std::string reason;
  bool opened = false;
  auto text = ReadRegularFile(path, MaxFileBytes, reason, &opened);
  if (!text) {
    error = Printable(path) +
            (opened ? ": cannot read the input file: " + reason : std::string(": cannot open the input file"));
    return nullptr;
  }
  return Parse(*text, path, error);
}

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(std::string_view text, const std::string& path,
                                                    std::string& error) {
  auto script = std::make_unique<ScriptedInput>();
  script->path_ = path;
  if (text.size() > MaxFileBytes) {
    error = Printable(path) + ": input file larger than " + std::to_string(MaxFileBytes) + " bytes";
    return nullptr;
  }
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    const auto where = [&] { return Printable(path) + ":" + std::to_string(lineNumber) + ": "; };
    if (raw.size() > MaxLineBytes) {
      error = where() + "line longer than " + std::to_string(MaxLineBytes) + " bytes";
      return nullptr;
    }
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    ScriptedAction action;
    action.line = lineNumber;
    std::string reason;
    if (!ParseLine(line, action, reason)) {
      error = where() + Printable(reason);
      return nullptr;
    }
    if (!script->actions_.empty() && action.time < script->actions_.back().time) {
      std::ostringstream msg;
      msg << "time " << action.time << " is earlier than the line before (" << script->actions_.back().time << ")";
      error = where() + msg.str();
      return nullptr;
    }
    script->actions_.push_back(std::move(action));
  }
  return script;
}

std::span<const ScriptedAction> ScriptedInput::TakeDue(double until) {
  const std::size_t first = next_;
  while (next_ < actions_.size() && actions_[next_].time < until) ++next_;
  return std::span<const ScriptedAction>(actions_.data() + first, next_ - first);
}

}  // namespace platform
