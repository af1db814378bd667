/*
 * Turns a checked plan into live objects in two passes. The first creates each object and its
 * components in data_->order; the second writes the field values, by which time any object a
 * reference names exists. BuildResolver links the passes: an id gives a spec index, and that same
 * index gives the object's pointer. The plan's large arrays are borrowed from thread-local spares
 * when Data is constructed and handed back when it is destroyed.
 */
#include "platform/scene/ScenePlan.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldWriter.h"
#include "platform/scene/ScenePlanData.h"

namespace platform {
namespace {

// References were all checked while the plan was made; here they only become pointers.
class BuildResolver final : public FieldResolver {
 public:
  BuildResolver(const ScenePlan::Data& data, const std::vector<GameObject*>& objects)
      : data_(data), objects_(objects) {}

  GameObject* ObjectRef(const std::string& ref, const std::string& scope, const SpecLocation& where) override {
    // No separator is added, so the scope has to end with its own: "house2/" and "door" look up
    // "house2/door".
    key_.assign(scope).append(ref);
    const int found = data_.ids.Find(key_);
    if (found < 0) throw SceneError(where, "dangling reference: no object with id '" + scope + ref + "'");
    return objects_[static_cast<std::size_t>(found)];
  }
  void ComponentRef(void* address, const FieldType& type, const std::string& ref, const std::string& scope,
                    const SpecLocation& where) override {
    GameObject* o = ObjectRef(ref, scope, where);
    Component* c = type.findComponent(*o);
    // The setter can refuse as well, so a component that was found may still end in the error.
    if (!c || !type.setComponent(address, c))
      throw SceneError(where, "object '" + scope + ref + "' has no component of the field's type");
  }
  void MethodRef(const std::string&, const std::string&, const std::string&, const MethodArg&,
                 const SpecLocation&) override {}

 private:
  const ScenePlan::Data& data_;
  const std::vector<GameObject*>& objects_;
  std::string key_;  // the scene-wide id looked up, built in place
};

// What the last plan destroyed on this thread leaves for the next: its arrays, emptied. Arrays
// larger than a big level needs are let go, so memory stays flat.
struct SpareArrays {
  std::vector<ObjectSpec> objects;
  std::vector<ComponentSpec> components;
  std::vector<FieldAssign> fields;
  PlaceSteps steps;
};
SpareArrays& Spare() {
  thread_local SpareArrays spare;
  return spare;
}
// The limit holds for each array by itself, not for their sum.
constexpr std::size_t kKeptBytes = 1u << 20;

// Clearing keeps the capacity, which is what gets reused. The larger of the two arrays ends up as
// the spare; a smaller one stays in from and is freed with its plan.
template <class T>
void Keep(std::vector<T>& from, std::vector<T>& into) {
  from.clear();
  if (from.capacity() * sizeof(T) <= kKeptBytes && from.capacity() > into.capacity()) from.swap(into);
}

}  // namespace

// Swapping leaves the spares empty, so a second plan alive at the same time starts with fresh
// arrays instead of sharing these.
ScenePlan::Data::Data() {
  SpareArrays& spare = Spare();
  objects.swap(spare.objects);
  components.swap(spare.components);
  fields.swap(spare.fields);
  std::swap(steps, spare.steps);
}

ScenePlan::Data::~Data() {
  SpareArrays& spare = Spare();
  Keep(objects, spare.objects);
  Keep(components, spare.components);
  Keep(fields, spare.fields);
  // Steps are judged by size: 43690 of them (1048560 bytes by this count) are kept, 43691 are not.
  // Unlike Keep, this replaces the spare without comparing the two.
  if (steps.size() * 24 <= kKeptBytes) {
    steps.Clear();
    std::swap(steps, spare.steps);
  }
}

ScenePlan::ScenePlan(std::unique_ptr<Data> data) : data_(std::move(data)) {}
ScenePlan::~ScenePlan() = default;

std::size_t ScenePlan::objectCount() const { return data_->objects.size(); }
const std::string& ScenePlan::path() const { return data_->path; }

std::vector<GameObject*> ScenePlan::Build(Engine& engine, GameObject* parent) const {
  const auto& specs = data_->objects;
  std::vector<GameObject*> objects(specs.size(), nullptr);
  std::vector<std::vector<Component*>> components(specs.size());
  std::vector<GameObject*> roots;
  // Stays open until Build returns, so it spans the field pass and, after an error, the
  // destruction of the roots too.
  Engine::ActivationBatch batch(engine);
  for (int i : data_->order) {
    const ObjectSpec& s = specs[static_cast<std::size_t>(i)];
    // Relies on parents coming first in order: a parent not yet created would still be null here,
    // and the child would lose its place in the tree.
    GameObject* p = s.parent >= 0 ? objects[static_cast<std::size_t>(s.parent)] : parent;
    GameObject& o = engine.CreateObject(s.name, p, s.active);
    objects[static_cast<std::size_t>(i)] = &o;
    if (s.parent < 0) roots.push_back(&o);
    o.SetTag(s.tag);
    o.SetLayer(s.layer);
    o.transform().SetLocalPosition(s.position);
    o.transform().SetLocalEulerAngles(s.euler);
    o.transform().SetLocalScale(s.scale);
    for (const ComponentSpec& c : s.components) {
      Component* added = o.AddComponent(c.type->name);
      // Pushed in spec order, so components[i][k] is the component made from
      // specs[i].components[k] when the fields are written.
      components[static_cast<std::size_t>(i)].push_back(added);
      // Only behaviours can be switched off; for other components the enabled flag of the spec has
      // no effect.
      if (auto* b = added->AsBehaviour(); b && !c.enabled) b->SetEnabled(false);
    }
  }
  try {
    BuildResolver resolver(*data_, objects);
    FieldWriter writer(resolver);
    for (std::size_t i = 0; i < specs.size(); ++i)
      for (std::size_t k = 0; k < specs[i].components.size(); ++k) {
        Component* c = components[i][k];
        for (const FieldAssign& f : specs[i].components[k].fields)
          writer.Write(*f.field->type, f.field->address(static_cast<void*>(c)), f.value, f.where, *f.scope);
      }
  } catch (const std::exception& e) {
    // Not expected after the checks; the half-built objects go at once for every query.
    Log::Error(e.what());
    // Destroying the roots is enough, because every other object hangs below one of them.
    for (GameObject* r : roots) engine.Destroy(*r);
    return {};
  }
  return roots;
}

}  // namespace platform
