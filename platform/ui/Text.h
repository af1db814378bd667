#pragma once
// A UI text line or block: string, font size, colour and alignment within its rectangle.
#include <functional>
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Text : public Graphic {
 public:
  enum class Alignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };

  /// In canvas units (the renderer multiplies by the canvas scale).
  int fontSize = 14;
  Alignment alignment = Alignment::UpperLeft;
  /// A plate drawn behind the text, as big as the text plus backingPadding (canvas units) on each
  /// side, so the text keeps its contrast over whatever the world shows; none while transparent.
  Color backing{0, 0, 0, 0};
  Vector2 backingPadding{12.0f, 4.0f};

  const std::string& text() const { return text_; }
  /// Notifies the change observer when the string differs and the text is live.
  void SetText(std::string text);

  /// One process-wide observer of visible texts (the trace uses it). It is called:
  /// - when a Text becomes live (OnEnable: its object becomes active in the hierarchy with the
  ///   component enabled, or the component is enabled on an active object), with its string;
  /// - when SetText changes the string of a live Text.
  /// It is not called for a string set while the Text is not live (that string is reported when
  /// it becomes live), for an unchanged string, or when a Text stops being live.
  using ChangeObserver = std::function<void(const Text&)>;
  static void SetChangeObserver(ChangeObserver observer);

  void OnEnable() override;

  /// For the type registry: scene files write the string through this member.
  static constexpr std::string Text::*TextMember() { return &Text::text_; }

 private:
  std::string text_;
};

}  // namespace platform
