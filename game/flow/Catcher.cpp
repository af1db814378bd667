/*
 * Builds the record of a catch from the watcher's object, then words it separately for the trace
 * and the popup.
 */
#include "game/flow/Catcher.h"

#include "platform/core/GameObject.h"

Catcher Catcher::Of(Kind kind, const platform::GameObject& by) {
  Catcher c;
  c.kind = kind;
  c.object = by.name();
  // Puts each parent's name in front, so the root ends up first.
  for (const platform::GameObject* p = by.parent(); p; p = p->parent()) c.object = p->name() + "/" + c.object;
  c.police = kind == Kind::PoliceCar;
  return c;
}

const char* Catcher::KindName(Kind kind) {
  switch (kind) {
    case Kind::Cone: return "cone";
    case Kind::Radar: return "radar";
    case Kind::Camera: return "camera";
    case Kind::PoliceCar: return "police car";
    case Kind::Touch: return "touch";
    case Kind::Unknown: break;
  }
  return "unknown";
}

std::string Catcher::Line() const {
  // Tested before the kind, so a cone or touch catch flagged as police still gets the police line.
  if (police) return "Caught by the police";
  switch (kind) {
    case Kind::Cone: return "Seen by a resident";
    case Kind::Radar: return "Spotted by the radar";
    case Kind::Camera: return "Caught on camera";
    case Kind::PoliceCar: return "Caught by the police";
    case Kind::Touch: return "Touched by a resident";
    case Kind::Unknown: break;
  }
  return "Caught";
}
