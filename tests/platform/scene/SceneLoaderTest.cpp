/*
 * Checks how scene text becomes objects in an engine, and how faulty text is refused. Good scenes
 * go through PrepareText, which yields a plan or an error, and then through the plan's Build,
 * which creates the objects and returns the roots. Faulty ones go through Load or Prepare, and the
 * tests compare the file, the place and the reason in the message. A table of malformed scenes
 * drives one shared test, which also checks that a refused scene leaves the engine empty.
 */
#include <gtest/gtest.h>

#include "TempContent.h"
#include "TestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;
using scenetest::Everything;
using scenetest::Marker;

namespace {

// Prepares and builds in one step. A refused text fails the test with the loader's error but does
// not stop it: the caller gets an empty list and has to check the roots or the objects before
// using them.
std::vector<GameObject*> Build(Engine& engine, const std::string& text) {
  std::string error;
  auto plan = SceneLoader::PrepareText(text, "test.json", error);
  EXPECT_TRUE(plan) << error;
  return plan ? plan->Build(engine) : std::vector<GameObject*>{};
}

}  // namespace

TEST(SceneLoader, WritesEveryKindOfField) {
  TempContent content;
  content.Write("notes/hello.txt", "hello");
  Engine engine;
  // Object a refers to m, which comes later in the text, and its group also names a itself, so
  // references can only be resolved once the ids of the whole scene are known.
  Build(engine, R"({"objects": [
    {"id": "a", "components": [{"type": "Everything", "fields": {
      "flag": true, "count": -7, "speed": 2.5, "precise": 0.125, "label": "door",
      "mood": "Angry", "size": [1, 2], "offset": [1, 2, 3], "box": [1, 2, 3, 4],
      "tint": "#ff000080", "turn": [0, 90, 0], "numbers": [3, 1, 2], "pair": [0.5, 1.5],
      "route": [{"point": [1, 0, 0], "wait": 2, "marker": "m"}, {"point": [2, 0, 0]}],
      "home": {"wait": 9},
      "target": "m", "weakTarget": "m", "anchor": "m", "marker": "m", "weakMarker": "m",
      "group": ["m", "a"], "note": "notes/hello.txt",
      "onUse": {"target": "m", "method": "SetValue", "argument": 4}}}]},
    {"id": "m", "name": "Marker", "components": [{"type": "Marker", "fields": {"value": 3}}]}
  ]})");
  // a has no name and is found by its id; m is found by the name it was given.
  GameObject* a = engine.Find("a");
  GameObject* m = engine.Find("Marker");
  ASSERT_TRUE(a && m);
  auto* e = a->GetComponent<Everything>();
  auto* marker = m->GetComponent<Marker>();
  ASSERT_TRUE(e && marker);
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, -7);
  EXPECT_FLOAT_EQ(e->speed, 2.5f);
  EXPECT_DOUBLE_EQ(e->precise, 0.125);
  EXPECT_EQ(e->label, "door");
  EXPECT_EQ(e->mood, scenetest::Mood::Angry);
  EXPECT_EQ(e->size, Vector2(1, 2));
  EXPECT_EQ(e->offset, Vector3(1, 2, 3));
  EXPECT_EQ(e->box, Vector4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(e->tint.r, 1.0f);
  EXPECT_FLOAT_EQ(e->tint.g, 0.0f);
  // The colour is written as red, green, blue, alpha in hex, so the last pair, 80, is 128 of 255,
  // or about 0.502.
  EXPECT_NEAR(e->tint.a, 128.0f / 255.0f, 1e-6);
  // The angles are in degrees and pass through a quaternion and back, hence the wider tolerance.
  EXPECT_NEAR(Quat::EulerAngles(e->turn).y, 90.0f, 1e-3);
  EXPECT_EQ(e->numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_FLOAT_EQ(e->pair[1], 1.5f);
  ASSERT_EQ(e->route.size(), 2u);
  EXPECT_EQ(e->route[0].point, Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(e->route[0].wait, 2.0f);
  // The same id m gives a transform, an object or a component, depending on the type of the field
  // that holds it.
  EXPECT_EQ(e->route[0].marker, &m->transform());
  // The second waypoint names no marker, and a reference left out stays null.
  EXPECT_EQ(e->route[1].marker, nullptr);
  EXPECT_FLOAT_EQ(e->home.wait, 9.0f);
  EXPECT_EQ(e->target, m);
  EXPECT_EQ(e->weakTarget.get(), m);
  EXPECT_EQ(e->anchor, &m->transform());
  EXPECT_EQ(e->marker, marker);
  EXPECT_EQ(e->weakMarker.get(), marker);
  EXPECT_EQ(e->group, (std::vector<GameObject*>{m, a}));
  ASSERT_TRUE(e->note);
  EXPECT_EQ(e->note->text, "hello");
  EXPECT_EQ(marker->value, 3);
  // The scene set the value to 3 and the event passes 4, so the change can only come from this
  // call. The event names just the object; SetValue is found on its Marker component.
  EXPECT_TRUE(e->onUse.Invoke());
  EXPECT_EQ(marker->value, 4);
}

TEST(SceneLoader, BuildsTheHierarchyFromNestingAndParentIds) {
  Engine engine;
  auto roots = Build(engine, R"({"objects": [
    {"id": "late", "name": "Late", "parent": "street"},
    {"id": "street", "name": "Street", "tag": "Ground", "layer": 8,
     "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "children": [
       {"id": "house", "name": "House", "active": false, "transform": {"position": [1, 0, 0]},
        "components": [{"type": "Marker", "enabled": false}]}
     ]}
  ]})");
  // late is written at the top level, but its parent id moves it under street, which leaves one
  // root. The parent may come later in the file than the child that names it.
  ASSERT_EQ(roots.size(), 1u);
  GameObject* street = roots[0];
  EXPECT_EQ(street->name(), "Street");
  EXPECT_EQ(street->tag(), "Ground");
  EXPECT_EQ(street->layer(), 8);
  EXPECT_EQ(street->transform().localScale(), Vector3(2, 2, 2));
  ASSERT_EQ(street->children().size(), 2u);
  // Parents are created first; siblings keep the order of the file.
  EXPECT_EQ(street->children()[0]->name(), "Late");
  GameObject* house = street->children()[1];
  EXPECT_EQ(house->name(), "House");
  EXPECT_FALSE(house->activeSelf());
  EXPECT_FALSE(house->GetComponent<Marker>()->enabled());
  // (1,0,0) in a street turned 90 degrees and scaled by 2 lies 2 units along -z.
  Vector3 world = house->transform().position();
  EXPECT_NEAR(world.x, 10.0f, 1e-4);
  EXPECT_NEAR(world.z, -2.0f, 1e-4);
}

TEST(SceneLoader, EveryObjectExistsBeforeTheFirstAwake) {
  Engine engine;
  Build(engine, R"({"objects": [
    {"id": "first", "components": [{"type": "Marker"}]},
    {"id": "b"}, {"id": "c", "children": [{"id": "d"}]}
  ]})");
  auto* marker = engine.Find("first")->GetComponent<Marker>();
  EXPECT_EQ(marker->awakeCount, 1);
  // The Marker sits on the first object of the file but already counts all four, including the
  // nested d. A build that woke each object as it was created would give 1.
  EXPECT_EQ(marker->objectsSeenAtAwake, 4);
}

// One refused scene. location and reason are looked for as parts of the logged line, so a case may
// give only the end of a long path. The struct stores bare pointers, so the texts have to live as
// long as the table.
struct Malformed {
  const char* name;
  const char* text;
  const char* location;
  const char* reason;
};
// GoogleTest finds this by the argument's type and prints it for a failing case; without it the
// failure would show the struct as raw bytes. It has to stay in the same namespace as Malformed.
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name << ": " << c.text; }

class MalformedScene : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedScene, IsRefusedWithFileLocationAndReasonAndBuildsNothing) {
  const Malformed& m = GetParam();
  TempContent content;
  // The templates are written for every case, though only some place them. Box holds one object,
  // lid, with a Marker; Loop places itself; Dial holds face with a Gauge. The cases rely on these
  // ids and components.
  content.Write("templates/Box.json", R"({"objects": [{"id": "lid", "components": [{"type": "Marker"}]}]})");
  content.Write("templates/Loop.json", R"({"objects": [{"template": "Loop"}]})");
  content.Write("templates/Dial.json", R"({"objects": [{"id": "face", "components": [{"type": "Gauge"}]}]})");
  std::string path = content.Write("scenes/Bad.json", m.text);
  // Each case gets a new engine, so a count of 0 means that this scene built nothing. The log must
  // hold exactly one line: a second message for the same fault fails the test.
  Engine engine;
  LogCapture log;
  EXPECT_FALSE(SceneLoader::Load(path, engine));
  EXPECT_EQ(engine.objectCount(), 0u);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(m.location), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(m.reason), std::string::npos) << lines[0];
}

// The "Everything" component on object 0 is the usual target of a field error.
#define OBJ(fields)                                                                     \
  R"({"objects": [{"id": "a", "components": [{"type": "Everything", "fields": )" fields \
  R"(}]}, {"id": "plain"}, {"id": "m", "components": [{"type": "Marker"}]}]})"

// Seventy nested arrays, more than the 64 levels allowed. It has to be defined above the table,
// which takes a pointer into it: within one source file such objects are set up in the order they
// are written.
const std::string kTooDeep = "{\"objects\": " + std::string(70, '[') + std::string(70, ']') + "}";

// In Syntax the text ends after 13 characters, so the error is at column 14. An override is
// reported where the scene writes it, not in the template, but the object is named with both ids,
// as in d/face. Components added to a placement go on the template's object, so b/lid takes the
// first Solo and refuses the second. A SoloVariant counts as a Solo. In the last case the anchor
// stands at x = 10 and the Spotter at the origin, which gives the distance of 10 in the message.
const Malformed kMalformed[] = {
    Malformed{"Syntax", R"({"objects": [)", "line 1, column 14", "syntax error"},
    Malformed{"NotAnObject", R"([1, 2])", " at /:", "wrong type"},
    Malformed{"MissingObjects", R"({"name": "x"})", " at /:", "missing \"objects\""},
    Malformed{"UnknownObjectKey", R"({"objects": [{"id": "a", "colour": 3}]})", "/objects/0/colour",
              "unknown key 'colour'"},
    Malformed{"UnknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type",
              "unknown component type 'Nope'"},
    Malformed{"UnknownField", OBJ(R"({"speeed": 1})"), "/objects/0/components/0/fields/speeed",
              "unknown field 'speeed' of Everything"},
    Malformed{"StringForInt", OBJ(R"({"count": "three"})"), "/objects/0/components/0/fields/count",
              "wrong type: expected an integer, found a string"},
    Malformed{"FractionForInt", OBJ(R"({"count": 1.5})"), "/fields/count", "expected an integer, found a number"},
    Malformed{"IntOutOfRange", OBJ(R"({"count": 99999999999})"), "/fields/count", "out of range"},
    Malformed{"UnknownEnumValue", OBJ(R"({"mood": "Sleepy"})"), "/fields/mood",
              "'Sleepy' is not a value of Mood (Calm, Angry)"},
    Malformed{"ShortVector", OBJ(R"({"offset": [1, 2]})"), "/fields/offset", "an array of 3 numbers"},
    Malformed{"ArrayOfWrongSize", OBJ(R"({"pair": [1, 2, 3]})"), "/fields/pair", "exactly 2 elements"},
    Malformed{"BadListElement", OBJ(R"({"numbers": [1, true]})"), "/fields/numbers/1", "expected an integer"},
    Malformed{"UnknownRecordField", OBJ(R"({"route": [{"point": [0, 0, 0]}, {"pause": 1}]})"), "/fields/route/1/pause",
              "unknown field 'pause' of Waypoint"},
    Malformed{"DanglingObject", OBJ(R"({"target": "ghost"})"), "/fields/target",
              "dangling reference: no object with id 'ghost'"},
    Malformed{"DanglingInRecord", OBJ(R"({"home": {"marker": "ghost"}})"), "/fields/home/marker", "dangling reference"},
    Malformed{"MissingComponent", OBJ(R"({"marker": "plain"})"), "/fields/marker",
              "object 'plain' has no component of type Marker"},
    Malformed{"UnknownMethod", OBJ(R"({"onUse": {"target": "m", "method": "Explode"}})"), "/fields/onUse/method",
              "unknown method 'Explode'"},
    Malformed{"MethodArgument", OBJ(R"({"onUse": {"target": "m", "method": "SetValue", "argument": "x"}})"),
              "/fields/onUse/method", "takes int, not string"},
    Malformed{"MissingAsset", OBJ(R"({"note": "nowhere.txt"})"), "/fields/note",
              "cannot load the Note asset 'nowhere.txt'"},
    Malformed{"DanglingParent", R"({"objects": [{"id": "a", "parent": "ghost"}]})", "/objects/0/parent",
              "dangling reference"},
    Malformed{"DuplicateId", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1", "duplicate id 'a'"},
    Malformed{"ParentCycle", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
              "/objects/0/parent", "parent cycle: a -> b -> a"},
    Malformed{"LayerOutOfRange", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "0..31"},
    Malformed{"NestedWithParent", R"({"objects": [{"id": "a"}, {"id": "b", "children": [{"parent": "a"}]}]})",
              "/objects/1/children/0/parent", "cannot also name a parent"},
    Malformed{"UnknownTemplate", R"({"objects": [{"template": "Nope"}]})", "/objects/0/template", "no template 'Nope'"},
    Malformed{"TemplateCycle", R"({"objects": [{"template": "Loop"}]})", "/objects/0/template",
              "template cycle: Loop -> Loop"},
    Malformed{"OverrideOfMissingObject",
              R"({"objects": [{"template": "Box", "overrides": {"bottom": {"active": false}}}]})",
              "/objects/0/overrides/bottom", "template Box has no object with id 'bottom'"},
    Malformed{"OverrideOfMissingComponent",
              R"({"objects": [{"template": "Box", "fields": {"Everything": {"count": 1}}}]})",
              "/objects/0/fields/Everything", "has no component Everything"},
    Malformed{"OverrideWithWrongType", R"({"objects": [{"template": "Box", "fields": {"Marker": {"value": "x"}}}]})",
              "/objects/0/fields/Marker/value", "expected an integer"},
    Malformed{"TooDeep", kTooDeep.c_str(), "Bad.json", "nested deeper than 64"},
    Malformed{"IntPastItsRange",
              R"({"objects": [{"id": "g", "components": [{"type": "Gauge", "fields": {"steps": 17}}]}]})",
              "/objects/0/components/0/fields/steps", "object 'g': Gauge.steps is 17, outside its range 0 .. 16"},
    Malformed{"FloatBelowItsRange",
              R"({"objects": [{"id": "g", "components": [{"type": "Gauge", "fields": {"angle": -0.5}}]}]})",
              "/fields/angle", "Gauge.angle is -0.5, outside its range 0 .. 360"},
    Malformed{"ZeroWhereAboveZero",
              R"({"objects": [{"id": "g", "components": [{"type": "Gauge", "fields": {"delay": 0}}]}]})",
              "/fields/delay", "Gauge.delay is 0, outside its range above 0"},
    Malformed{"RangeOfATemplateOverride",
              R"({"objects": [{"id": "d", "template": "Dial", "fields": {"Gauge": {"steps": -1}}}]})",
              "/objects/0/fields/Gauge/steps", "object 'd/face': Gauge.steps is -1"},
    Malformed{"SecondOfAOnePerObjectClass",
              R"({"objects": [{"id": "s", "components": [{"type": "Solo"}, {"type": "Marker"}, {"type": "Solo"}]}]})",
              "/objects/0/components/2", "object 's': a second Solo; an object takes at most one Solo"},
    Malformed{"OnePerObjectCountsDerivedClasses",
              R"({"objects": [{"id": "s", "components": [{"type": "SoloVariant"}, {"type": "Solo"}]}]})",
              "/objects/0/components/1", "a second Solo"},
    Malformed{"OnePerObjectAddedToATemplate",
              R"({"objects": [{"id": "b", "template": "Box", "components": [{"type": "Solo"}, {"type": "Solo"}]}]})",
              "/objects/0/components/1", "object 'b/lid': a second Solo"},
    Malformed{
        "SceneCheckSeesOtherObjects",
        R"({"objects": [{"id": "Anchor", "transform": {"position": [10, 0, 0]}, "components": [{"type": "Marker"}]},
                              {"id": "s", "components": [{"type": "Spotter"}]}]})",
        "/objects/1/components/0", "object 's': Spotter: too far from the anchor: 10"},
};

// The last argument makes each case's name the end of its test name. GoogleTest wants these unique
// and made of letters, digits and underscores, so a new case in the table needs such a name.
INSTANTIATE_TEST_SUITE_P(Table, MalformedScene, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLoader, ValuesAtTheEdgesOfTheirRangesAndOneOfEachClassLoad) {
  Engine engine;
  // The counterpart of the range cases in the table. 0 and 16 for steps and 0 and 360 for angle
  // belong to their ranges, while delay has to be above 0, so 1e-9 stands for its lower edge. One
  // Solo, or one SoloVariant, per object is allowed; the limit is per object and not per scene.
  // The Spotter and its anchor both stand at the origin.
  const auto roots = Build(engine, R"({"objects": [
      {"components": [{"type": "Gauge", "fields": {"steps": 16, "angle": 360, "delay": 1e-9}}, {"type": "Solo"}]},
      {"components": [{"type": "Gauge", "fields": {"steps": 0, "angle": 0}}, {"type": "SoloVariant"}]},
      {"id": "Anchor", "components": [{"type": "Marker"}]}, {"components": [{"type": "Spotter"}]}]})");
  EXPECT_EQ(roots.size(), 4u);
}

// A check that sees the scene sees each object where the built scene puts it, through parents
// that move, turn and scale it.
TEST(SceneLoader, ASceneCheckSeesTheWorldPosesOfTheBuiltScene) {
  // The list is shared by the whole program, and Spotters in other tests can add to it. Without
  // clearing it, the count of three below would depend on which tests ran before.
  scenetest::Spotter::Seen().clear();
  Engine engine;
  const auto roots = Build(engine, R"({"objects": [
      {"id": "base", "transform": {"position": [3, 1, -2], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"type": "Spotter", "fields": {"reach": 1e9}}],
       "children": [{"id": "arm", "transform": {"position": [1, 0, 0], "rotation": [30, 0, 10], "scale": [1, 3, 1]},
                     "components": [{"type": "Spotter", "fields": {"reach": 1e9}}],
                     "children": [{"id": "tip", "transform": {"position": [0, 2, 1]},
                                   "components": [{"type": "Spotter", "fields": {"reach": 1e9}}]}]}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  const auto& seen = scenetest::Spotter::Seen();
  ASSERT_EQ(seen.size(), 3u);
  // Written parent first, because seen is compared by index: the checks have to run on base, then
  // arm, then tip.
  const Transform* built[] = {&roots[0]->transform(), &roots[0]->transform().GetChild(0),
                              &roots[0]->transform().GetChild(0).GetChild(0)};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(built[i]->gameObject().name());
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(seen[i].position[axis], built[i]->position()[axis], 1e-4f);
      // lossyScale includes the parents, as the check's pose has to. The local scale would not do:
      // arm has 3 along y by itself but stands under a base scaled by 2.
      EXPECT_NEAR(seen[i].scale[axis], built[i]->lossyScale()[axis], 1e-5f);
    }
    // A quaternion and its negative describe the same rotation, so the dot product of two equal
    // rotations can be 1 or -1. Taking the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(seen[i].rotation, built[i]->rotation())), 1.0f, 1e-5f);
  }
}

TEST(SceneLoader, ErrorsInsideATemplateNameTheTemplateFileAndWhereItWasPlaced) {
  TempContent content;
  std::string box =
      content.Write("templates/Box.json",
                    R"({"objects": [{"id": "lid", "components": [{"type": "Marker", "fields": {"value": true}}]}]})");
  std::string path = content.Write("scenes/S.json", R"({"objects": [{"id": "one"}, {"template": "Box"}]})");
  std::string error;
  EXPECT_FALSE(SceneLoader::Prepare(path, error));
  // The whole text is compared. It starts with the template's own file and the path inside it,
  // since that is where the fault has to be mended, and then says where the scene placed it. The
  // object named one pushes the placement to index 1, so a path that always said 0 would fail.
  EXPECT_EQ(error, box + " at /objects/0/components/0/fields/value (template Box placed at " + path +
                       " at /objects/1): wrong type: expected an integer, found a boolean");
}

TEST(SceneLoader, ErrorsInANestedTemplateNameEveryPlacementAndEscapeThePointer) {
  TempContent content;
  std::string lid =
      content.Write("templates/Lid.json", R"({"objects": [{"id": "knob", "components": [{"type": "Marker", "fields": )"
                                          R"({"a/b~c": 1}}]}]})");
  std::string box =
      content.Write("templates/Box.json", R"({"objects": [{"id": "body", "children": [{"template": "Lid"}]}]})");
  // The scene places Box, and Box places Lid as a child of its body, so the fault lies two
  // templates down.
  std::string path = content.Write("scenes/S.json", R"({"objects": [{"id": "one"}, {"template": "Box"}]})");
  std::string error;
  EXPECT_FALSE(SceneLoader::Prepare(path, error));
  // Placements are listed from the inside out: Lid in Box's file, then Box in the scene. In a JSON
  // pointer ~ is written ~0 and / is written ~1, so the key a/b~c appears as a~1b~0c in the path;
  // left as it is, its slash would read as one more level. The reason after the colon shows the
  // key unescaped.
  EXPECT_EQ(error, lid + " at /objects/0/components/0/fields/a~1b~0c (template Lid placed at " + box +
                       " at /objects/0/children/0) (template Box placed at " + path +
                       " at /objects/1): unknown field 'a/b~c' of Marker");
}
