/*
 * Holds the string of a UI text and reports it to a single observer shared by the whole process.
 * SetText reports changes while the text is live, and OnEnable reports whatever was set before
 * that. The registry blocks expose the alignment names and the fields.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"

namespace platform {
namespace {
// Built on first use, so no static initialisation order matters; it starts empty, hence the test
// before each call.
Text::ChangeObserver& Observer() {
  static Text::ChangeObserver observer;
  return observer;
}
}  // namespace

DOORSTEP_ENUM(Text::Alignment) {
  e.Value("UpperLeft", Text::Alignment::UpperLeft);
  e.Value("UpperCenter", Text::Alignment::UpperCenter);
  e.Value("UpperRight", Text::Alignment::UpperRight);
  e.Value("MiddleLeft", Text::Alignment::MiddleLeft);
  e.Value("MiddleCenter", Text::Alignment::MiddleCenter);
  e.Value("MiddleRight", Text::Alignment::MiddleRight);
  e.Value("LowerLeft", Text::Alignment::LowerLeft);
  e.Value("LowerCenter", Text::Alignment::LowerCenter);
  e.Value("LowerRight", Text::Alignment::LowerRight);
}

DOORSTEP_TYPE(Text) {
  r.Base<Graphic>();
  // Written through the member itself, so it bypasses SetText and its notification.
  r.Field("text", Text::TextMember());
  r.Field("fontSize", &Text::fontSize);
  r.Field("alignment", &Text::alignment);
  r.Field("backing", &Text::backing);
  r.Field("backingPadding", &Text::backingPadding);
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // The string is stored first, so the observer reads the new one.
  if (isActiveAndEnabled() && Observer()) Observer()(*this);
}

void Text::SetChangeObserver(ChangeObserver observer) { Observer() = std::move(observer); }

void Text::OnEnable() {
  if (Observer()) Observer()(*this);
}

}  // namespace platform
