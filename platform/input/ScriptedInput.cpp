/*
 * Reads a timed list of input actions, one JSON object per line, and hands them out as time
 * passes. Load reads the file and gives the text to Parse, which skips blank and # lines and has
 * ReadAction fill one action from each other line. The first bad line ends the parse with a null
 * result and a message, so no partial script comes out. Parse keeps the times in non-decreasing
 * order, and TakeDue relies on that to move a single cursor, next_, forward.
 */
#include "platform/input/ScriptedInput.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "platform/core/Printable.h"
#include "platform/core/RegularFile.h"
#include "platform/core/StrictJson.h"

namespace platform {
namespace {

using Node = StrictJson::Node;

constexpr StrictJson::Limits kLineLimits{ScriptedInput::MaxLineBytes, 8};
constexpr std::string_view kLineKeys[] = {"time", "joystick", "press", "key", "app", "down"};

// One line to one action; refusals go through the node, with the line's place in the file.
void ReadAction(const Node& root, ScriptedAction& action) {
  const auto line = root.Members(kLineKeys, "an input line");
  const Node time = line.Require("time");
  if (!time.isNumber() || time.Number() < 0.0) time.Fail("expected a number of seconds, 0 or more");
  action.time = time.Number();
  const auto joystick = line.Find("joystick"), press = line.Find("press"), key = line.Find("key"),
             app = line.Find("app");
  // Exactly one action may be present; the code below counts on that, and on Fail not returning,
  // when it reaches the key case without testing key again.
  const int actions = int{joystick.has_value()} + int{press.has_value()} + int{key.has_value()} + int{app.has_value()};
  if (actions == 0) root.Fail("no action (expected one of \"joystick\", \"press\", \"key\", \"app\")");
  if (actions > 1) root.Fail("more than one action on one line");
  const auto down = line.Find("down");
  if (down && !key) down->Fail("\"down\" belongs to a \"key\" action");

  if (joystick) {
    // A value that is not an array becomes an empty list and fails the size test, which also
    // guards xy[0] and xy[1].
    const auto xy = joystick->isArray() ? joystick->Elements() : std::vector<Node>{};
    const bool fits = xy.size() == 2 && xy[0].isNumber() && xy[1].isNumber() && std::abs(xy[0].Number()) <= 1.0 &&
                      std::abs(xy[1].Number()) <= 1.0;
    if (!fits) joystick->Fail("expected [x, y] with each value from -1 to 1");
    action.kind = ScriptedAction::Kind::Joystick;
    action.joystick = {static_cast<float>(xy[0].Number()), static_cast<float>(xy[1].Number())};
    return;
  }
  if (press) {
    if (!press->isString() || press->String().empty()) press->Fail("expected the name of the button's object");
    action.kind = ScriptedAction::Kind::Press;
    action.button = press->String();
    return;
  }
  if (app) {
    if (!app->isString() || (app->String() != "pause" && app->String() != "resume"))
      app->Fail("expected \"pause\" or \"resume\"");
    action.kind = ScriptedAction::Kind::App;
    action.paused = app->String() == "pause";
    return;
  }
  std::optional<KeyCode> code;
  // The string "1" names Alpha1, code 49, while the number 1 is taken as a code and refused, since
  // no key has it.
  if (key->isString()) {
    code = KeyCodeFromName(key->String());
  } else if (key->isInteger()) {
    if (auto number = key->Int64()) code = KeyCodeFromNumber(*number);
  } else {
    key->Fail("expected a key name or a key code number");
  }
  // The name "None" and the number 0 do resolve, to KeyCode::None, so they are turned away here.
  if (!code || *code == KeyCode::None) key->Fail("unknown key " + key->Dump());
  if (!down || !down->isBool()) (down ? *down : root).Fail("a \"key\" action needs \"down\": true or false");
  action.kind = ScriptedAction::Kind::Key;
  action.key = *code;
  action.down = down->Bool();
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
    // A last line without a newline ends at the end of the text; pos then passes the size and the
    // loop stops.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (raw.size() > MaxLineBytes) {
      error = Printable(path) + ":" + std::to_string(lineNumber) + ":1: line longer than " +
              std::to_string(MaxLineBytes) + " bytes";
      return nullptr;
    }
    // The \r lets blank lines of files with CRLF endings be skipped; skipped lines still count in
    // lineNumber.
    const std::size_t begin = raw.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos || raw[begin] == '#') continue;
    ScriptedAction action;
    action.line = lineNumber;
    // Used before the push_back below, which may move the elements and leave this pointer
    // dangling.
    const ScriptedAction* before = script->actions_.empty() ? nullptr : &script->actions_.back();
    const auto read = [&](const Node& root) {
      ReadAction(root, action);
      // Equal times pass and keep their file order.
      if (before && action.time < before->time) {
        std::ostringstream msg;
        msg << "time " << action.time << " is earlier than the line before (" << before->time << ")";
        root.Members(kLineKeys, "an input line").Require("time").Fail(msg.str());
      }
    };
    // Columns start at 1, so after an indent of two spaces the JSON begins at column 3.
    const TextPosition origin{static_cast<std::size_t>(lineNumber), begin + 1};
    if (!StrictJson::Parse(raw.substr(begin), path, kLineLimits, read, error, origin)) return nullptr;
    script->actions_.push_back(std::move(action));
  }
  return script;
}

std::span<const ScriptedAction> ScriptedInput::TakeDue(double until) {
  // The span points into actions_, so it must not outlive the script. The test is strict, so an
  // action at exactly until waits; an action taken once is not returned again.
  const std::size_t first = next_;
  while (next_ < actions_.size() && actions_[next_].time < until) ++next_;
  return std::span<const ScriptedAction>(actions_.data() + first, next_ - first);
}

}  // namespace platform
