/*
 * Registers a few small types and then works on them through their descriptors, as code that knows
 * only names would. The registry is shared by all the tests here, and the start-up registrations
 * fill it before they run. A lookup by name or type gives a TypeInfo, whose fields give an address
 * inside an object and a type description that can change what lies there. The last tests cover
 * when a Ref turns null and what an unknown type name yields.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

using namespace platform;

namespace {
// The gap between 0 and 5 makes a mix-up of an enumerator's value and its position show.
enum class Mood { Calm = 0, Angry = 5 };
struct Waypoint {
  Vector3 point{};
  float wait = 0;
};
class Base : public Behaviour {
 public:
  int lives = 3;
  void Reset() { lives = 3; }
};
class Derived : public Base {
 public:
  Mood mood = Mood::Calm;
  std::vector<Waypoint> route;
  std::array<float, 2> pair{};
  Ref<GameObject> target;
  Base* buddy = nullptr;
};
class Impostor : public Behaviour {};
}  // namespace

DOORSTEP_ENUM(Mood) { e.Value("Calm", Mood::Calm).Value("Angry", Mood::Angry); }
DOORSTEP_REGISTER_AT_START(Mood);
DOORSTEP_RECORD(Waypoint) { r.Field("point", &Waypoint::point).Field("wait", &Waypoint::wait); }
DOORSTEP_REGISTER_AT_START(Waypoint);
DOORSTEP_TYPE(Base) { r.Field("lives", &Base::lives).Method("Reset", &Base::Reset); }
DOORSTEP_REGISTER_AT_START(Base);
DOORSTEP_TYPE(Derived) {
  // Linking the base is what lets lookups on Derived reach lives and Reset, which are registered
  // only on Base.
  r.Base<Base>()
      .Field("mood", &Derived::mood)
      .Field("route", &Derived::route)
      .Field("pair", &Derived::pair)
      .Field("target", &Derived::target)
      .Field("buddy", &Derived::buddy);
}
DOORSTEP_REGISTER_AT_START(Derived);
DOORSTEP_TYPE_NAMED(Impostor, "Base") {}  // registered by the test below only

TEST(Reflection, RegisteringAgainKeepsOneClassAndARivalForItsNameIsRefused) {
  const TypeInfo* before = TypeRegistry::Instance().Find("Base");
  ASSERT_NE(before, nullptr);
  // A repeat must neither replace the TypeInfo, since pointers to it are held, nor append to it:
  // one field stays one, not two.
  DOORSTEP_REGISTER(Base);
  DOORSTEP_REGISTER(Mood);
  EXPECT_EQ(TypeRegistry::Instance().Find("Base"), before);
  EXPECT_EQ(before->fields.size(), 1u);
  EXPECT_EQ(before->methods.size(), 1u);
  EXPECT_EQ(TypeRegistry::Instance().FindEnum(typeid(Mood))->values.size(), 2u);

  // The refusal must leave no trace: the name still leads to the first class, and the rival cannot
  // be found by its type either.
  EXPECT_THROW(DOORSTEP_REGISTER(Impostor), std::logic_error);
  EXPECT_EQ(TypeRegistry::Instance().Find("Base"), before);
  EXPECT_EQ(TypeRegistry::Instance().Find(typeid(Impostor)), nullptr);
}

TEST(Reflection, FieldsAndMethodsOfBasesAreFoundThroughTheDerivedClass) {
  const TypeInfo* t = TypeRegistry::Instance().Find("Derived");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindMethod("Reset"), nullptr);
  ASSERT_NE(t->FindField("lives"), nullptr);
  EXPECT_EQ(t->FindField("nope"), nullptr);
  std::vector<std::string> names;
  for (auto* f : t->AllFields()) names.push_back(f->name);
  // Inherited fields come first, then the class's own in the order they were registered.
  EXPECT_EQ(names, (std::vector<std::string>{"lives", "mood", "route", "pair", "target", "buddy"}));
}

TEST(Reflection, FieldDescriptorsWriteThroughToTheObject) {
  Engine engine;
  GameObject& o = engine.CreateObject("o");
  Component* c = o.AddComponent("Derived");
  ASSERT_NE(c, nullptr);
  auto& d = static_cast<Derived&>(*c);
  const TypeInfo* t = d.typeInfo();

  *static_cast<int*>(t->FindField("lives")->address(c)) = 9;
  EXPECT_EQ(d.lives, 9);

  const FieldInfo* mood = t->FindField("mood");
  ASSERT_EQ(mood->type->kind, FieldKind::Enum);
  const EnumInfo* names = TypeRegistry::Instance().FindEnum(mood->type->type);
  // The name is turned into its number, here 5, and written through the untyped address.
  mood->type->enumSet(mood->address(c), *names->ValueOf("Angry"));
  EXPECT_EQ(d.mood, Mood::Angry);

  const FieldInfo* route = t->FindField("route");
  ASSERT_EQ(route->type->kind, FieldKind::List);
  void* list = route->address(c);
  // Resize before taking element addresses, because growing a vector may move its elements and
  // leave earlier addresses dangling.
  route->type->listResize(list, 2);
  const RecordInfo* wp = TypeRegistry::Instance().FindRecord(route->type->element->type);
  ASSERT_NE(wp, nullptr);
  *static_cast<float*>(wp->FindField("wait")->address(route->type->elementAt(list, 1))) = 2.5f;
  EXPECT_EQ(d.route.size(), 2u);
  EXPECT_EQ(d.route[1].wait, 2.5f);

  EXPECT_EQ(t->FindField("pair")->type->arraySize, 2u);

  GameObject& other = engine.CreateObject("other");
  // The setter takes a plain object pointer and fills the Ref behind the address, so the caller
  // need not know the field's real type.
  t->FindField("target")->type->setObject(t->FindField("target")->address(c), &other);
  EXPECT_EQ(d.target.get(), &other);

  const FieldType* buddy = t->FindField("buddy")->type;
  EXPECT_EQ(buddy->kind, FieldKind::ComponentRef);
  // The search accepts subclasses of the field's declared type, so a Base pointer field can be
  // filled with the Derived on o.
  EXPECT_EQ(buddy->findComponent(o), c) << "a Derived is a Base";
  EXPECT_EQ(buddy->findComponent(other), nullptr);
}

TEST(Reflection, RefReadsNullOnceItsTargetIsFreed) {
  Engine engine;
  GameObject& o = engine.CreateObject("o");
  Ref<GameObject> ref(o);
  EXPECT_TRUE(ref);
  engine.Destroy(o);
  EXPECT_TRUE(ref) << "freed at the end of the frame, not before";
  engine.Frame(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(Reflection, UnknownTypeNameIsLoggedNotCreated) {
  Engine engine;
  // A name without a registered type gives null rather than an exception, so callers must check
  // the result.
  EXPECT_EQ(engine.CreateObject("o").AddComponent("NoSuchType"), nullptr);
}
