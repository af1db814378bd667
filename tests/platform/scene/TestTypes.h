#pragma once
// Behaviours with one field of every kind the loader knows, for the scene tests.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneCheckView.h"
#include "platform/scene/MethodBinding.h"

namespace scenetest {

enum class Mood { Calm = 0, Angry = 5 };

struct Waypoint {
  platform::Vector3 point{0.0f};
  float wait = 0.0f;
  platform::Transform* marker = nullptr;
};

struct Note {
  static constexpr const char* AssetKind = "Note";
  std::string text;
};

class Marker : public platform::Behaviour {
 public:
  int value = 0;
  void Ping() { ++pings; }
  void SetValue(int v) { value = v; }
  int pings = 0;
  int awakeCount = 0;
  int objectsSeenAtAwake = 0;
  void Awake() override;
};

class Everything : public platform::Behaviour {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  double precise = 0.0;
  std::string label;
  Mood mood = Mood::Calm;
  platform::Vector2 size{0.0f};
  platform::Vector3 offset{0.0f};
  platform::Vector4 box{0.0f};
  platform::Color tint;
  platform::Quaternion turn{1, 0, 0, 0};
  std::vector<int> numbers;
  std::array<float, 2> pair{};
  std::vector<Waypoint> route;
  Waypoint home;
  platform::GameObject* target = nullptr;
  platform::Ref<platform::GameObject> weakTarget;
  platform::Transform* anchor = nullptr;
  Marker* marker = nullptr;
  platform::Ref<Marker> weakMarker;
  std::vector<platform::GameObject*> group;
  std::shared_ptr<Note> note;
  platform::MethodBinding onUse;
};

/// Number fields with ranges: steps 0 .. 16, angle 0 .. 360, delay above 0.
class Gauge : public platform::Behaviour {
 public:
  int steps = 1;
  float angle = 90.0f;
  double delay = 1.0;
};

/// Allowed once per object, as is a class derived from it.
class Solo : public platform::Behaviour {};
class SoloVariant : public Solo {};

/// Checked where the scene puts it: refused further than reach from the first object named
/// "Anchor" (when there is one). Each check records the pose the loader saw.
class Spotter : public platform::Behaviour {
 public:
  float reach = 5.0f;
  static std::vector<platform::SceneCheckView::Pose>& Seen();
};

}  // namespace scenetest
