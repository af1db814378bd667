/*
 * Checks how scene files place templates, which are object files that may place further templates.
 * The fixture supplies House and Street; each test adds its own files, then either builds them
 * into an engine and compares object pointers, or only prepares them and compares the error text.
 * Ids are scoped by placement, as in h2/door, and things without an id get a number that depends
 * on their place in the load. Templates stay cached between loads, so the later tests run the same
 * input more than once to show that a copied template behaves like one read from its file.
 */
#include <gtest/gtest.h>

#include "TempContent.h"
#include "TestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"

using namespace platform;
using scenetest::Everything;
using scenetest::Marker;

namespace {

// House holds a reference to its own door by bare id, and Street places House twice, so a
// reference that leaks from one copy to another shows up as a wrong pointer.
class TemplateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A house: a root with a marker, a door child and a bell that points at the door.
    content.Write("templates/House.json", R"({"objects": [
      {"id": "house", "name": "House", "components": [{"type": "Marker", "fields": {"value": 1}}],
       "children": [
         {"id": "door", "name": "Door", "transform": {"position": [0, 0, 1]}, "components": [{"type": "Marker"}]},
         {"id": "bell", "name": "Bell", "components": [{"type": "Everything", "fields": {"marker": "door", "count": 5}}]}
       ]}
    ]})");
    // The two houses are listed beside the street and hung under it by parent, so the file still
    // has the single root a template needs. The right bell gets count 6 while the left keeps 5,
    // which tells the copies apart.
    content.Write("templates/Street.json", R"({"objects": [
      {"id": "street", "name": "Street"},
      {"id": "left", "template": "House", "parent": "street", "name": "Left"},
      {"id": "right", "template": "House", "parent": "street", "name": "Right",
       "overrides": {"bell": {"fields": {"Everything": {"count": 6}}}}}
    ]})");
  }
  TempContent content;
};

}  // namespace

TEST_F(TemplateFixture, InstancesTakeOverridesOfNameTransformActiveAndFields) {
  // Ids in an override belong to the scene that writes it, so h1/door in the second house's bell
  // means the first house's door. A bare instance id such as h2 means the placed root itself.
  std::string path = content.Write("scenes/S.json", R"({"objects": [
    {"id": "h1", "template": "House", "name": "House 1", "transform": {"position": [5, 0, 0]}},
    {"id": "h2", "template": "House", "name": "House 2", "active": false,
     "fields": {"Marker": {"value": 2}},
     "overrides": {"door": {"name": "Front door", "transform": {"rotation": [0, 180, 0]}},
                   "bell": {"fields": {"Everything": {"target": "h1/door"}}}}},
    {"id": "watcher", "components": [{"type": "Everything", "fields": {"target": "h2", "marker": "h2/door"}}]}
  ]})");
  Engine engine;
  std::vector<GameObject*> roots;
  ASSERT_TRUE(SceneLoader::Load(path, engine, &roots));
  // Roots come back in file order, and the indexes below depend on that.
  ASSERT_EQ(roots.size(), 3u);
  GameObject& h1 = *roots[0];
  GameObject& h2 = *roots[1];
  EXPECT_EQ(h1.name(), "House 1");
  EXPECT_EQ(h1.transform().position(), Vector3(5, 0, 0));
  EXPECT_EQ(h1.GetComponent<Marker>()->value, 1);
  EXPECT_TRUE(h1.activeSelf());
  EXPECT_EQ(h2.name(), "House 2");
  EXPECT_FALSE(h2.activeSelf());
  // Fields given on the placement itself go to the template's root object, here replacing the
  // template's value 1.
  EXPECT_EQ(h2.GetComponent<Marker>()->value, 2);

  // The override changed the name, so the lookup uses the new one. The id is untouched, and
  // h2/door still reaches this object.
  GameObject* door2 = h2.transform().Find("Front door") ? &h2.transform().Find("Front door")->gameObject() : nullptr;
  ASSERT_NE(door2, nullptr);
  // Not overridden: the template's own position stays.
  EXPECT_EQ(door2->transform().localPosition(), Vector3(0, 0, 1));
  // The angle has been through a rotation and back, so it is compared with a tolerance.
  EXPECT_NEAR(door2->transform().localEulerAngles().y, 180.0f, 1e-3);

  // Inside the template "door" is that instance's own door; the scene reaches it as "h2/door".
  auto* bell1 = h1.transform().Find("Bell")->gameObject().GetComponent<Everything>();
  auto* bell2 = h2.transform().Find("Bell")->gameObject().GetComponent<Everything>();
  EXPECT_EQ(bell1->marker, h1.transform().Find("Door")->gameObject().GetComponent<Marker>());
  EXPECT_EQ(bell2->marker, door2->GetComponent<Marker>());
  // Overriding target leaves the bell's other fields as the template set them.
  EXPECT_EQ(bell2->count, 5);
  EXPECT_EQ(bell2->target, &h1.transform().Find("Door")->gameObject());
  auto* watcher = roots[2]->GetComponent<Everything>();
  EXPECT_EQ(watcher->target, &h2);
  EXPECT_EQ(watcher->marker, door2->GetComponent<Marker>());
}

TEST_F(TemplateFixture, TemplatesNestAndKeepTheirInnerReferencesApart) {
  // The scene overrides an instance inside Street by the id it has there. The path s/right/door
  // goes through two placements: the street, then its right house.
  std::string path = content.Write("scenes/S.json", R"({"objects": [
    {"id": "s", "template": "Street", "overrides": {"left": {"active": false}}},
    {"id": "probe", "components": [{"type": "Everything", "fields": {"target": "s/right/door", "anchor": "s/left"}}]}
  ]})");
  Engine engine;
  std::vector<GameObject*> roots;
  ASSERT_TRUE(SceneLoader::Load(path, engine, &roots));
  GameObject& street = *roots[0];
  ASSERT_EQ(street.children().size(), 2u);
  GameObject& left = *street.children()[0];
  GameObject& right = *street.children()[1];
  EXPECT_EQ(left.name(), "Left");
  EXPECT_FALSE(left.activeSelf());
  auto* rightBell = right.transform().Find("Bell")->gameObject().GetComponent<Everything>();
  // The override written in Street still holds when Street itself is placed by a scene.
  EXPECT_EQ(rightBell->count, 6);
  EXPECT_EQ(rightBell->marker, right.transform().Find("Door")->gameObject().GetComponent<Marker>());
  auto* probe = roots[1]->GetComponent<Everything>();
  EXPECT_EQ(probe->target, &right.transform().Find("Door")->gameObject());
  // The field's type decides what an id path yields: the object for target, its transform for
  // anchor, a component for marker.
  EXPECT_EQ(probe->anchor, &left.transform());
}

TEST_F(TemplateFixture, InstantiateByNameBuildsUnderAParentAndWakesAtOnce) {
  Engine engine;
  GameObject& holder = engine.CreateObject("Holder");
  GameObject* house = Templates::Instantiate("House", &holder);
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->parent(), &holder);
  EXPECT_EQ(house->name(), "House");
  // No frame has been stepped, so the one Awake must have run inside Instantiate.
  EXPECT_EQ(house->GetComponent<Marker>()->awakeCount, 1);
  GameObject* again = Templates::Instantiate("House");
  ASSERT_NE(again, nullptr);
  // A second call builds a separate house, and without a parent it becomes a root.
  EXPECT_NE(again, house);
  EXPECT_EQ(again->parent(), nullptr);
}

TEST_F(TemplateFixture, InstantiatingAMissingOrBrokenTemplateLogsAndReturnsNull) {
  // Two root objects, where a template may have only one.
  content.Write("templates/Broken.json", R"({"objects": [{"id": "a"}, {"id": "b"}]})");
  Engine engine;
  LogCapture log;
  EXPECT_EQ(Templates::Instantiate("Nope"), nullptr);
  EXPECT_EQ(Templates::Instantiate("Broken"), nullptr);
  // A failed call must leave nothing half built in the engine.
  EXPECT_EQ(engine.objectCount(), 0u);
  auto lines = log.Lines();
  // One log line per failure, in call order, so lines[0] belongs to Nope and lines[1] to Broken.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("no template 'Nope'"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Broken.json at /objects: a template has exactly one root object"), std::string::npos)
      << lines[1];
}

// A template placed again is copied from its first placement: each placement still has its own
// ids (objects without one included), places in errors and overrides.
TEST_F(TemplateFixture, EveryPlacementOfATemplateHasItsOwnIdsPlacesAndOverrides) {
  content.Write("templates/Shed.json", R"({"objects": [
    {"id": "shed", "children": [{"components": [{"type": "Marker"}]}]}
  ]})");
  const std::string house = SceneLoader::TemplatePath("House");
  // In where, each @ stands for the path of the case's scene file, which is known only once the
  // file is written.
  struct Case {
    std::string name, scene, where, reason;
  };
  // The first error is placed in the template file, with the placement in brackets, because the
  // clashing object is written there. The second is placed in the scene, which wrote the override.
  // In the third, the first shed's child is object 1 of the load and so #2; b/#2 would resolve
  // only if the second shed had wrongly kept the first one's number.
  const std::vector<Case> cases = {
      {"SameInstanceIdTwice", R"({"objects": [{"id": "h", "template": "House"}, {"id": "h", "template": "House"}]})",
       house + " at /objects/0 (template House placed at @ at /objects/1)",
       "duplicate id 'h/house' (also at /objects/0)"},
      {"SecondOverrideDangles",
       R"({"objects": [{"id": "a", "template": "House"}, {"id": "b", "template": "House",
          "overrides": {"bell": {"fields": {"Everything": {"target": "nowhere"}}}}}]})",
       "@ at /objects/1/overrides/bell/fields/Everything/target", "dangling reference: no object with id 'nowhere'"},
      {"FirstPlacementsUnnamedIdUnderTheSecond",
       R"({"objects": [{"id": "a", "template": "Shed"}, {"id": "b", "template": "Shed"},
          {"id": "w", "components": [{"type": "Everything", "fields": {"marker": "b/#2"}}]}]})",
       "@ at /objects/2/components/0/fields/marker", "dangling reference: no object with id 'b/#2'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = content.Write("scenes/" + c.name + ".json", c.scene);
    std::string where = c.where;
    // The search starts from the front after each replacement, so the loop ends only as long as
    // the path itself holds no @.
    for (std::size_t at; (at = where.find('@')) != std::string::npos;) where.replace(at, 1, path);
    std::string error;
    EXPECT_FALSE(SceneLoader::Prepare(path, error));
    EXPECT_EQ(error, where + ": " + c.reason);
  }

  // The second shed's unnamed child is "#4": one past its place among the load's objects.
  std::string path = content.Write("scenes/S.json", R"({"objects": [
    {"id": "a", "template": "Shed"}, {"id": "b", "template": "Shed", "transform": {"position": [3, 0, 0]}},
    {"id": "w", "components": [{"type": "Everything", "fields": {"marker": "b/#4"}}]}
  ]})");
  Engine engine;
  std::vector<GameObject*> roots;
  ASSERT_TRUE(SceneLoader::Load(path, engine, &roots));
  ASSERT_EQ(roots.size(), 3u);
  ASSERT_EQ(roots[1]->children().size(), 1u);
  EXPECT_EQ(roots[1]->transform().position(), Vector3(3, 0, 0));
  // The position given to the second shed must not reach the first placement it was copied from.
  EXPECT_EQ(roots[0]->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(roots[2]->GetComponent<Everything>()->marker, roots[1]->children()[0]->GetComponent<Marker>());
}

// A template that places others is copied too: every copy has its own scopes for the templates
// inside, its own "#N" numbers for instances and objects without an id, and still stops at the
// same limits and errors as reading it would.
TEST_F(TemplateFixture, ATemplateThatPlacesOthersIsCopiedWithItsOwnScopesNumbersAndLimits) {
  content.Write("templates/Shed.json", R"({"objects": [
    {"id": "shed", "children": [{"components": [{"type": "Marker"}]}]}
  ]})");
  content.Write("templates/Yard.json", R"({"objects": [{"id": "yard", "children": [{"template": "Shed"}]}]})");
  // With the cache empty, the first pass below has to read the template files, and the second can
  // work from what that pass stored.
  SceneLoader::ClearTemplateCache();
  // Objects 0-13 are the two streets; each yard is an unnamed instance ("#14", "#17") holding an
  // unnamed shed ("#15", "#18") whose child has no id either.
  const std::string scene = content.Write("scenes/S.json", R"({"objects": [
    {"id": "s1", "template": "Street"}, {"id": "s2", "template": "Street", "transform": {"position": [10, 0, 0]}},
    {"template": "Yard"}, {"template": "Yard"},
    {"id": "w", "components": [{"type": "Everything", "fields": {
      "group": ["s1/right/door", "s2/left/bell", "s2/right", "#14/#15/#17", "#17/#18/#20"]}}]}
  ]})");
  // The second load copies every placement, the first ones included.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "first load" : "second load");
    Engine engine;
    std::vector<GameObject*> roots;
    ASSERT_TRUE(SceneLoader::Load(scene, engine, &roots));
    ASSERT_EQ(roots.size(), 5u);
    std::vector<GameObject*> houses;
    for (GameObject* street : {roots[0], roots[1]}) {
      ASSERT_EQ(street->children().size(), 2u);
      // Collected in order as s1/left, s1/right, s2/left, s2/right, so odd indexes are the right
      // houses.
      for (GameObject* house : street->children()) houses.push_back(house);
    }
    ASSERT_EQ(houses[2]->name(), "Left");
    ASSERT_EQ(houses[3]->name(), "Right");
    for (std::size_t h = 0; h < houses.size(); ++h) {
      ASSERT_EQ(houses[h]->children().size(), 2u);
      GameObject& door = *houses[h]->children()[0];
      auto* bell = houses[h]->children()[1]->GetComponent<Everything>();
      EXPECT_EQ(bell->marker, door.GetComponent<Marker>()) << h;
      // Only the right houses carry Street's override, so counts run 5, 6, 5, 6.
      EXPECT_EQ(bell->count, h % 2 ? 6 : 5) << h;
    }
    const auto shedChild = [](GameObject* yard) { return yard->children().at(0)->children().at(0); };
    // In the order of the scene's group list. A street is 7 objects, itself and two houses of
    // three, so two streets fill 0 to 13. An unnamed instance is numbered by the place of its
    // root, an unnamed plain object by one past its own: the first yard is #14, its shed #15, and
    // the shed's child, object 16, is #17. The second yard is #17 as well, and the path in front
    // keeps the two apart.
    const std::vector<GameObject*> expected = {houses[1]->children()[0], houses[2]->children()[1], houses[3],
                                               shedChild(roots[2]), shedChild(roots[3])};
    EXPECT_EQ(roots[4]->GetComponent<Everything>()->group, expected);
  }

  // A chain of sixteen templates fits when a scene places its first; placed one level deeper, it
  // does not, whether its templates are read or copied.
  for (int k = 1; k <= 16; ++k) {
    // Each file places the next one, and D16 has no children, which ends the chain.
    const std::string inside = k < 16 ? R"(, "children": [{"template": "D)" + std::to_string(k + 1) + R"("}])" : "";
    content.Write("templates/D" + std::to_string(k) + ".json", R"({"objects": [{"id": "d")" + inside + "}]}");
  }
  // Puts one more template above D1, making seventeen levels, so the limit is hit when D16 is
  // placed.
  content.Write("templates/Deeper.json", R"({"objects": [{"id": "e", "children": [{"template": "D1"}]}]})");
  // Two placements of a gate whose own object and placed house share the id "h".
  content.Write("templates/Gate.json", R"({"objects": [
    {"id": "gate", "children": [{"id": "h"}, {"id": "h", "template": "House"}]}
  ]})");
  const std::string chain = content.Write("scenes/Chain.json", R"({"objects": [{"template": "D1"}]})");
  const std::string deeper = content.Write("scenes/Deeper.json", R"({"objects": [{"template": "Deeper"}]})");
  const std::string gates = content.Write(
      "scenes/Gates.json", R"({"objects": [{"id": "g", "template": "Gate"}, {"id": "k", "template": "Gate"}]})");
  std::string error;
  SceneLoader::ClearTemplateCache();
  // Run while the cache is empty, so this message comes from reading the files.
  EXPECT_FALSE(SceneLoader::Prepare(deeper, error));
  const std::string fromReading = error;
  EXPECT_NE(fromReading.find("templates nested deeper than 16 levels (placing D16)"), std::string::npos) << fromReading;
  // Must succeed between the two failing calls: it goes through all sixteen templates, so the next
  // call meets them already cached.
  ASSERT_TRUE(SceneLoader::Prepare(chain, error)) << error;
  EXPECT_FALSE(SceneLoader::Prepare(deeper, error));
  // The whole text must match, so a copied template reports the same place and reason as a read
  // one.
  EXPECT_EQ(error, fromReading);
  // The plain object and the placed house both become g/h. Checking stops there, so the second
  // gate, k, is not mentioned.
  const std::string gateAt = SceneLoader::TemplatePath("Gate") + " at /objects/0/children/1 (template Gate placed at " +
                             gates + " at /objects/0): duplicate id 'g/h'";
  // The second pass shows that the error from the first is neither lost nor worded differently
  // once the templates have been used.
  for (int load = 0; load < 2; ++load) {
    EXPECT_FALSE(SceneLoader::Prepare(gates, error));
    EXPECT_EQ(error, gateAt) << load;
  }
}
