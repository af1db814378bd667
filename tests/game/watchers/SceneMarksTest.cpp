/*
 * Feeds small scene texts to SceneLoader::PrepareText and checks that each one is accepted, or
 * rejected with a message that names the fault. Scene builds a base scene around the fields of one
 * resident, and ConeWith, RadarWith, CameraWith and PointAt add further objects through its extra
 * argument. The rows of kCases pair such a text with a fragment of the expected error, and the one
 * test at the end walks through them. Some expected errors contain an object's index, so they
 * depend on the order of the objects in Scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/ScenePlan.h"

using platform::SceneLoader;

namespace {

// A resident with its cone and a route point; each case swaps in one component's fields.
std::string Scene(const std::string& residentFields, const std::string& extra = "") {
  // The resident is the eighth object, so its errors are reported at /objects/7, and the first
  // object from extra gets index 8. Inserting or moving an object here shifts those paths in
  // kCases. The residentFields text is a complete JSON object with its braces, while extra has to
  // begin with a comma because it continues the list. References go by id and may name an object
  // further down, as the cone does with its mesh.
  return R"({"objects": [
    {"id": "cone", "components": [{"type": "FieldOfView", "fields": {"viewMeshFilter": "mesh", "_AI": "resident", "aiAudio": "ears"}}]},
    {"id": "mesh", "components": [{"type": "MeshFilter"}]},
    {"id": "ears", "components": [{"type": "AiAudioManager", "fields": {"_AI": "resident", "audioSource": "voice"}}]},
    {"id": "point", "components": [{"type": "VehicleWaypoint"}]},
    {"id": "plain"},
    {"id": "voice", "components": [{"type": "AudioSource"}]},
    {"id": "table", "components": [{"type": "AudioClips"}]},
    {"id": "resident", "components": [{"type": "FollowAI", "fields": )" +
         residentFields + "}]}" + extra + "]}";
}

// One more cone, radar or camera beside the resident, with the fields given.
std::string ConeWith(const std::string& fields) {
  // The required references are already filled in, so only the given fields can make the scene
  // fail. They are bare members without braces and follow a comma, so at least one must be given.
  // A repeated cone is harmless to the resident, whose fieldOfView still names the first one.
  return Scene(
      R"({"fieldOfView": "cone"})",
      R"(, {"id": "c4", "components": [{"type": "FieldOfView", "fields": {"viewMeshFilter": "mesh", "_AI": "resident", "aiAudio": "ears", )" +
          fields + "}}]}");
}
std::string RadarWith(const std::string& fields) {
  // The spotLight reference names the radar's own object, which is why a Light stands beside the
  // Radar. The radar itself is therefore component 1 of object 8, not component 0.
  return Scene(
      R"({"fieldOfView": "cone"})",
      R"(, {"id": "r", "components": [{"type": "Light"}, {"type": "Radar", "fields": {"spotLight": "r", "_AI": "resident", )" +
          fields + "}}]}");
}
std::string CameraWith(const std::string& fields) {
  // Both cam and projector point back at this same object, so no further objects are needed. As
  // with the other helpers, fields must hold at least one member.
  return Scene(
      R"({"fieldOfView": "cone"})",
      R"(, {"id": "k", "components": [{"type": "Projector"}, {"type": "CCTVCamera", "fields": {"cam": "k", "projector": "k", )" +
          fields + "}}]}");
}
// A floor 20 m wide (x and z from -10 to 10) and a route point at x.
std::string PointAt(const std::string& x) {
  // The floor reaches 10 m from the centre on each side, so a point at x lies |x| - 10 m off it:
  // 25 gives 15 m and is accepted, -31 gives 21 m and is refused. The x is pasted in as text,
  // which lets a row write 1e9 as a JSON number. The resident takes this point as its target.
  return Scene(R"({"fieldOfView": "cone", "target": "far"})",
               R"(, {"id": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
                    {"id": "far", "transform": {"position": [)" +
                   x + R"(, 0, 0]}, "components": [{"type": "VehicleWaypoint"}]})");
}

// One scene and its expected outcome. The error is searched for anywhere in the message, so a row
// may give the whole path or just the part it cares about.
struct Case {
  // Printed with a failed expectation, since all rows run inside one test and would otherwise be
  // hard to tell apart.
  const char* what;
  std::string text;
  const char* error;  // empty: the scene loads
};

// Most limits come as pairs around the edge. The rays of a cone are viewAngle x meshResolution: 4
// x 0.1 = 0.4 rounds to 0 and fails, 360 x 2.75 = 990 stays within 1000, and 90 x 10000 = 900000
// does not. So a field can be in range by itself and still fail in combination. A null reference
// counts as missing, which is fine for target but not for fieldOfView. Numbers in messages are
// printed in short form, so 1e6 is expected as 1e+06.
const Case kCases[] = {
    {"a resident with its cone and no route", Scene(R"({"fieldOfView": "cone"})"), ""},
    {"a resident walking from a route point", Scene(R"({"fieldOfView": "cone", "target": "point"})"), ""},
    {"a resident whose target is none", Scene(R"({"fieldOfView": "cone", "target": null})"), ""},
    {"a resident without its cone", Scene(R"({})"),
     "scene at /objects/7/components/0: missing required reference object 'resident': FollowAI.fieldOfView"},
    {"a resident whose cone is none", Scene(R"({"fieldOfView": null})"),
     "missing required reference object 'resident': FollowAI.fieldOfView"},
    {"a route point without its waypoint", Scene(R"({"fieldOfView": "cone", "target": "plain"})"),
     "scene at /objects/7/components/0/fields/target: object 'resident': FollowAI.target names 'plain', which has no "
     "VehicleWaypoint"},
    {"a bell without its resident",
     Scene(R"({"fieldOfView": "cone"})", R"(, {"id": "bell", "components": [{"type": "BellRing"}]})"),
     "missing required reference object 'bell': BellRing._AI"},
    {"a voice without its resident",
     Scene(R"({"fieldOfView": "cone"})",
           R"(, {"id": "v", "components": [{"type": "AiAudioManager", "fields": {"audioSource": "voice"}}]})"),
     "missing required reference object 'v': AiAudioManager._AI"},
    {"a voice without its source",
     Scene(R"({"fieldOfView": "cone"})",
           R"(, {"id": "v", "components": [{"type": "AiAudioManager", "fields": {"_AI": "resident"}}]})"),
     "missing required reference object 'v': AiAudioManager.audioSource"},
    {"a level hub without the voice table",
     Scene(R"({"fieldOfView": "cone"})", R"(, {"id": "gm", "components": [{"type": "GameManager"}]})"),
     "missing required reference object 'gm': GameManager.audioClips"},
    {"a cone without its mesh",
     Scene(
         R"({"fieldOfView": "cone"})",
         R"(, {"id": "c2", "components": [{"type": "FieldOfView", "fields": {"_AI": "resident", "aiAudio": "ears"}}]})"),
     "missing required reference object 'c2': FieldOfView.viewMeshFilter"},
    {"a cone too coarse for a single ray step",
     Scene(
         R"({"fieldOfView": "cone"})",
         R"(, {"id": "c3", "components": [{"type": "FieldOfView", "fields": {"viewMeshFilter": "mesh", "_AI": "resident", "aiAudio": "ears", "viewAngle": 4, "meshResolution": 0.1}}]})"),
     "object 'c3': FieldOfView: viewAngle x meshResolution must round to at least 1 ray step"},
    {"a radar without its catcher",
     Scene(R"({"fieldOfView": "cone"})",
           R"(, {"id": "r", "components": [{"type": "Light"}, {"type": "Radar", "fields": {"spotLight": "r"}}]})"),
     "missing required reference object 'r': Radar._AI"},
    {"a camera without its projector",
     Scene(R"({"fieldOfView": "cone"})",
           R"(, {"id": "k", "components": [{"type": "CCTVCamera", "fields": {"cam": "k"}}]})"),
     "missing required reference object 'k': CCTVCamera.projector"},
    {"a police group whose officer gets out nowhere",
     Scene(
         R"({"fieldOfView": "cone"})",
         R"(, {"id": "p", "components": [{"type": "PoliceManager", "fields": {"vehicle": "car", "policeAi": "resident", "targetWaypoint": "plain"}}]},
              {"id": "car", "components": [{"type": "Vehicle", "fields": {"policeManager": "p", "target": "point"}}]})"),
     "PoliceManager.targetWaypoint names 'plain', which has no VehicleWaypoint"},
    // What a cone, a radar or a camera may be given: bounded work per frame, timers above 0.
    {"a cone wider than a full turn", ConeWith(R"("viewAngle": 361)"),
     "scene at /objects/8/components/0/fields/viewAngle: object 'c4': FieldOfView.viewAngle is 361, outside its range "
     "0 .. 360"},
    {"a cone of a million degrees", ConeWith(R"("viewAngle": 1e6)"), "FieldOfView.viewAngle is 1e+06, outside"},
    {"a full turn at the finest resolution allowed", ConeWith(R"("viewAngle": 360, "meshResolution": 2.75)"), ""},
    {"a cone of ten thousand rays per degree", ConeWith(R"("meshResolution": 1e4)"),
     "object 'c4': FieldOfView: meshResolution 10000 at viewAngle 90 gives 900000 ray steps, outside 1 .. 1000"},
    {"a cone with the most resolve steps allowed", ConeWith(R"("edgeResolveIterations": 16)"), ""},
    {"a cone that resolves edges for ever", ConeWith(R"("edgeResolveIterations": 2147483647)"),
     "FieldOfView.edgeResolveIterations is 2147483647, outside its range 0 .. 16"},
    {"negative resolve steps", ConeWith(R"("edgeResolveIterations": -1)"), "FieldOfView.edgeResolveIterations is -1"},
    {"a cone reaching across the world", ConeWith(R"("viewRadius": 3e38)"),
     "FieldOfView.viewRadius is 3e+38, outside its range 0 .. 100"},
    {"a cone sweeping 3e38 times a second", ConeWith(R"("radarRotationSpeed": 3e38)"),
     "FieldOfView.radarRotationSpeed is 3e+38, outside its range 0 .. 10"},
    {"a radar reaching across the world", RadarWith(R"("viewDistance": 3e38)"),
     "object 'r': Radar.viewDistance is 3e+38, outside its range 0 .. 100"},
    {"a radar swinging 3e38 radians a second", RadarWith(R"("radarRotationSpeed": -3e38)"),
     "Radar.radarRotationSpeed is -3e+38, outside its range -10 .. 10"},
    {"a radar that spots before it looks", RadarWith(R"("timeToSpotPlayer": -1)"),
     "Radar.timeToSpotPlayer is -1, outside its range above 0"},
    {"a radar that spots at once", RadarWith(R"("timeToSpotPlayer": 0)"), "Radar.timeToSpotPlayer is 0"},
    {"a quick radar", RadarWith(R"("timeToSpotPlayer": 0.05, "viewDistance": 100, "radarRotationSpeed": 10)"), ""},
    {"a camera that spots at once", CameraWith(R"("timeToSpotPlayer": 0)"),
     "object 'k': CCTVCamera.timeToSpotPlayer is 0, outside its range above 0"},
    {"a camera swinging too fast", CameraWith(R"("radarRotationSpeed": 11)"), "CCTVCamera.radarRotationSpeed is 11"},
    // Route points lie on the floor, or at most 20 m off it.
    {"a route point 15 m off the floor", PointAt("25"), ""},
    {"a route point 21 m off the floor", PointAt("-31"),
     "object 'far': VehicleWaypoint: the route point at (-31, 0, 0) lies 21 m off the floor 'Ground'; at most 20 m"},
    {"a route point a million kilometres away", PointAt("1e9"), "lies 1e+09 m off the floor 'Ground'"},
    // Other values a scene can set that the game cannot honour.
    {"an object with two bodies",
     Scene(
         R"({"fieldOfView": "cone"})",
         R"(, {"id": "body", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "Rigidbody"}]})"),
     "scene at /objects/8/components/2: object 'body': a second Rigidbody; an object takes at most one Rigidbody"},
    {"a jump that lasts no time",
     Scene(R"({"fieldOfView": "cone"})",
           R"(, {"id": "p", "components": [{"type": "vThirdPersonMotor", "fields": {"jumpTimer": 0}}]})"),
     "object 'p': vThirdPersonMotor.jumpTimer is 0, outside its range above 0"},
    {"a level hub with the voice table",
     Scene(R"({"fieldOfView": "cone"})",
           R"(, {"id": "gm", "components": [{"type": "GameManager", "fields": {"audioClips": "table"}}]})"),
     ""},
};

}  // namespace

// Covers more than references: ranges, the distance of route points from the floor and duplicate
// components go through the same loop. A new rule needs only a new row in kCases.
TEST(SceneMarks, RequiredReferencesAndRouteTargetsAreCheckedAtLoad) {
  for (const Case& c : kCases) {
    // Declared inside the loop so that a message from an earlier row cannot satisfy a later one.
    std::string error;
    // The name passed here, "scene", is what the expected messages begin with, as in "scene at
    // /objects/7/components/0". Changing it breaks the rows that spell out that prefix.
    auto plan = SceneLoader::PrepareText(c.text, "scene", error);
    if (std::string(c.error).empty()) {
      // If a scene that should load is refused, the loader's message is printed to show which rule
      // refused it.
      EXPECT_TRUE(plan) << c.what << ": " << error;
      // For a scene that loads there is no message to compare, and the checks below expect a
      // failure.
      continue;
    }
    // These are expectations and not assertions, so one wrong row does not keep the remaining rows
    // from running.
    EXPECT_FALSE(plan) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // Holds for each rejected scene: the message must fit on one line, even where the scene text
    // itself spans several.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
  }
}
