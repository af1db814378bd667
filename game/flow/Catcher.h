#pragma once
// What caught the player: the watcher's kind and object, for the trace and the failure popup's line.
#include <cstdint>
#include <string>

namespace platform {
class GameObject;
}

struct Catcher {
  enum class Kind : std::int32_t { Unknown = 0, Cone = 1, Radar = 2, Camera = 3, PoliceCar = 4, Touch = 5 };

  Kind kind = Kind::Unknown;
  /// The watcher's object as a path of names from its root ("House 2/Resident").
  std::string object;
  /// The catcher is the level's police officer (or his car).
  bool police = false;

  static Catcher Of(Kind kind, const platform::GameObject& by);
  /// The trace's name of the kind: "cone", "radar", "camera", "police car", "touch".
  static const char* KindName(Kind kind);
  /// The failure popup's line: "Seen by a resident", "Caught on camera", ...
  std::string Line() const;
};
