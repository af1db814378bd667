#include <gtest/gtest.h>

#include <string>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/ScenePlan.h"

using platform::SceneLoader;

namespace {

// A resident with its cone and a route point; each case swaps in one component's fields.
std::string Scene(const std::string& residentFields, const std::string& extra = "") {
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

struct Case {
  const char* what;
  std::string text;
  const char* error;  // empty: the scene loads
};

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
    {"a level hub with the voice table",
     Scene(R"({"fieldOfView": "cone"})",
           R"(, {"id": "gm", "components": [{"type": "GameManager", "fields": {"audioClips": "table"}}]})"),
     ""},
};

}  // namespace

TEST(SceneMarks, RequiredReferencesAndRouteTargetsAreCheckedAtLoad) {
  for (const Case& c : kCases) {
    std::string error;
    auto plan = SceneLoader::PrepareText(c.text, "scene", error);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(plan) << c.what << ": " << error;
      continue;
    }
    EXPECT_FALSE(plan) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
  }
}
