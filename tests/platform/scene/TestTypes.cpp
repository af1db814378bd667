/*
 * Registers the component, record and enum types of the scene tests under the names that scene
 * files use, and holds their few function bodies. Registration is done by start-up code in this
 * file, so tests need no call of their own for it. The list behind Spotter::Seen is shared by the
 * whole program.
 */
#include "TestTypes.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/system/Files.h"

namespace scenetest {

void Marker::Awake() {
  ++awakeCount;
  // Taken during Awake, so a test can tell how many objects already existed by then. A repeated
  // Awake overwrites it.
  objectsSeenAtAwake = static_cast<int>(platform::Engine::Current().objectCount());
}

namespace {
// Notes are text files; the loader is registered once for every test of this program.
[[maybe_unused]] const bool noteLoader = [] {
  // On a failed read the loader returns null and leaves the reason in error. The shared_ptr<void>
  // still destroys the object as a Note.
  platform::Assets::RegisterLoader("Note", [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    auto text = platform::Files::Read(path, &error);
    if (!text) return nullptr;
    auto note = std::make_shared<Note>();
    note->text = *text;
    return note;
  });
  return true;
}();
}  // namespace

// Created on first use and kept until the program ends. Nothing in this file empties it, so poses
// from earlier checks remain.
std::vector<platform::SceneCheckView::Pose>& Spotter::Seen() {
  static std::vector<platform::SceneCheckView::Pose> seen;
  return seen;
}

}  // namespace scenetest

using scenetest::Everything;
using scenetest::Marker;
using scenetest::Mood;
using scenetest::Waypoint;

DOORSTEP_ENUM(Mood) { e.Value("Calm", Mood::Calm).Value("Angry", Mood::Angry); }
DOORSTEP_REGISTER_AT_START(Mood);
DOORSTEP_RECORD(Waypoint) {
  r.Field("point", &Waypoint::point).Field("wait", &Waypoint::wait).Field("marker", &Waypoint::marker);
}
DOORSTEP_REGISTER_AT_START(Waypoint);
DOORSTEP_TYPE(Marker) {
  r.Field("value", &Marker::value).Method("Ping", &Marker::Ping).Method("SetValue", &Marker::SetValue);
}
DOORSTEP_REGISTER_AT_START(Marker);
DOORSTEP_TYPE(Everything) {
  r.Field("flag", &Everything::flag)
      .Field("count", &Everything::count)
      .Field("speed", &Everything::speed)
      .Field("precise", &Everything::precise)
      .Field("label", &Everything::label)
      .Field("mood", &Everything::mood)
      .Field("size", &Everything::size)
      .Field("offset", &Everything::offset)
      .Field("box", &Everything::box)
      .Field("tint", &Everything::tint)
      .Field("turn", &Everything::turn)
      .Field("numbers", &Everything::numbers)
      .Field("pair", &Everything::pair)
      .Field("route", &Everything::route)
      .Field("home", &Everything::home)
      .Field("target", &Everything::target)
      .Field("weakTarget", &Everything::weakTarget)
      .Field("anchor", &Everything::anchor)
      .Field("marker", &Everything::marker)
      .Field("weakMarker", &Everything::weakMarker)
      .Field("group", &Everything::group)
      .Field("note", &Everything::note)
      .Field("onUse", &Everything::onUse);
}
DOORSTEP_REGISTER_AT_START(Everything);

using scenetest::Gauge;
using scenetest::Solo;
using scenetest::SoloVariant;
using scenetest::Spotter;

DOORSTEP_TYPE(Gauge) {
  // Each limit applies to the field named just before it.
  r.Field("steps", &Gauge::steps).Range(0, 16).Field("angle", &Gauge::angle).Range(0, 360);
  r.Field("delay", &Gauge::delay).Above(0);
}
DOORSTEP_REGISTER_AT_START(Gauge);
DOORSTEP_TYPE(Solo) { r.OnePerObject(); }
DOORSTEP_REGISTER_AT_START(Solo);
DOORSTEP_TYPE(SoloVariant) { r.Base<Solo>(); }
DOORSTEP_REGISTER_AT_START(SoloVariant);
DOORSTEP_TYPE(Spotter) {
  // An empty string means the check has no complaint; other text is the complaint.
  r.Field("reach", &Spotter::reach).CheckInScene([](const Spotter& s, const platform::SceneCheckView& scene) {
    const auto pose = scene.PoseOf(s);
    // Recorded before the early return, so a scene without an Anchor still adds its pose.
    Spotter::Seen().push_back(pose);
    const auto* anchor = scene.FirstNamed<Marker>("Anchor");
    if (!anchor) return std::string();
    const float d = glm::distance(scene.PoseOf(*anchor).position, pose.position);
    // A distance equal to reach passes. The number shown is cut to a whole one: with reach 5, a
    // distance of 7.9 is reported as 7.
    return d <= s.reach ? std::string() : "too far from the anchor: " + std::to_string(static_cast<int>(d));
  });
}
DOORSTEP_REGISTER_AT_START(Spotter);
