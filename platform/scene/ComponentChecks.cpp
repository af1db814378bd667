#include "platform/scene/ComponentChecks.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/NumberText.h"
#include "platform/core/SceneCheckView.h"

namespace platform {
namespace {

// The value of a number field as the scene set it.
std::optional<double> NumberAt(const FieldType& type, const void* address) {
  switch (type.kind) {
    case FieldKind::Int: return static_cast<double>(*static_cast<const int*>(address));
    case FieldKind::Float: return static_cast<double>(*static_cast<const float*>(address));
    case FieldKind::Double: return *static_cast<const double*>(address);
    default: return std::nullopt;
  }
}

// Its text, as the line that refuses it shows it.
std::string NumberTextAt(const FieldType& type, const void* address) {
  switch (type.kind) {
    case FieldKind::Int: return std::to_string(*static_cast<const int*>(address));
    case FieldKind::Float: return NumberText(*static_cast<const float*>(address));
    default: return NumberText(*static_cast<const double*>(address));
  }
}

// Where the scene last set the field, else where it placed the component.
const SpecLocation& PlaceOf(const ComponentSpec& c, const FieldInfo* field) {
  const SpecLocation* where = &c.where;
  for (const FieldAssign& f : c.fields)
    if (f.field == field) where = &f.where;
  return *where;
}

std::string What(const ObjectSpec& o, const ComponentSpec& c) { return "object '" + o.id + "': " + c.type->name; }

// Per class, the fields that have a range (most classes have none), found once per check.
using RangedFields = std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>>;

void CheckRanges(const ObjectSpec& o, const ComponentSpec& c, const Component& probe, RangedFields& ranged) {
  auto [entry, fresh] = ranged.try_emplace(c.type);
  if (fresh)
    for (const FieldInfo* field : c.type->AllFields())
      if (field->range) entry->second.push_back(field);
  for (const FieldInfo* field : entry->second) {
    const void* address = field->address(const_cast<Component*>(&probe));
    const auto value = NumberAt(*field->type, address);
    if (!value || field->range->Holds(*value)) continue;
    throw SceneError(PlaceOf(c, field), What(o, c) + "." + field->name + " is " + NumberTextAt(*field->type, address) +
                                            ", outside its range " + field->range->Describe());
  }
}

// The class in c's line of bases that allows one component per object, if any.
const TypeInfo* OnePerObjectClass(const TypeInfo* type) {
  for (const TypeInfo* t = type; t; t = t->base ? TypeRegistry::Instance().Find(*t->base) : nullptr)
    if (t->onePerObject) return t;
  return nullptr;
}

void CheckOnePerObject(const ObjectSpec& o) {
  std::vector<const TypeInfo*> seen;
  for (const ComponentSpec& c : o.components) {
    const TypeInfo* once = OnePerObjectClass(c.type);
    if (!once) continue;
    for (const TypeInfo* s : seen)
      if (s == once)
        throw SceneError(
            c.where, "object '" + o.id + "': a second " + once->name + "; an object takes at most one " + once->name);
    seen.push_back(once);
  }
}

// The scene as the file places it: world poses composed down from the roots, as Transform does.
class PlanView final : public SceneCheckView {
 public:
  PlanView(const ScenePlan::Data& d, const ComponentProbes& probes) : data_(d), probes_(probes) {
    poses_.resize(d.objects.size());
    matrices_.resize(d.objects.size());
    for (int i : d.order) {
      const auto at = static_cast<std::size_t>(i);
      const ObjectSpec& s = d.objects[at];
      const Quaternion rotation = Quat::Euler(s.euler);
      const Matrix4 local =
          glm::translate(Matrix4(1.0f), s.position) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1.0f), s.scale);
      if (s.parent >= 0) {
        const auto p = static_cast<std::size_t>(s.parent);
        matrices_[at] = matrices_[p] * local;
        poses_[at] = {Vector3(matrices_[p] * Vector4(s.position, 1.0f)), glm::normalize(poses_[p].rotation * rotation),
                      poses_[p].scale * s.scale};
      } else {
        matrices_[at] = local;
        poses_[at] = {s.position, rotation, s.scale};
      }
      for (const auto& probe : probes[at]) owner_.emplace(probe.get(), at);
    }
  }

  Pose PoseOf(const Component& c) const override {
    const auto it = owner_.find(&c);
    return it == owner_.end() ? Pose{} : poses_[it->second];
  }

  const Component* FirstNamed(std::string_view objectName, bool (*accepts)(const Component&)) const override {
    const auto key = std::pair{std::string(objectName), accepts};
    if (const auto it = found_.find(key); it != found_.end()) return it->second;
    const Component* first = nullptr;
    for (std::size_t k = 0; k < data_.order.size() && !first; ++k) {
      const auto i = static_cast<std::size_t>(data_.order[k]);
      if (data_.objects[i].name != objectName) continue;
      for (const auto& probe : probes_[i])
        if (accepts(*probe)) {
          first = probe.get();
          break;
        }
    }
    found_.emplace(key, first);
    return first;
  }

 private:
  const ScenePlan::Data& data_;
  const ComponentProbes& probes_;
  std::vector<Pose> poses_;
  std::vector<Matrix4> matrices_;
  std::unordered_map<const Component*, std::size_t> owner_;
  mutable std::map<std::pair<std::string, bool (*)(const Component&)>, const Component*> found_;
};

}  // namespace

void CheckComponentValues(const ScenePlan::Data& d, const ComponentProbes& probes) {
  bool anySceneCheck = false;
  RangedFields ranged;
  for (std::size_t i = 0; i < d.objects.size(); ++i) {
    const ObjectSpec& o = d.objects[i];
    CheckOnePerObject(o);
    for (std::size_t k = 0; k < o.components.size(); ++k) {
      const ComponentSpec& c = o.components[k];
      CheckRanges(o, c, *probes[i][k], ranged);
      if (c.type->check)
        if (std::string reason = c.type->check(*probes[i][k]); !reason.empty())
          throw SceneError(c.where, What(o, c) + ": " + reason);
      anySceneCheck = anySceneCheck || c.type->sceneCheck;
    }
  }
  if (!anySceneCheck) return;
  const PlanView view(d, probes);
  for (std::size_t i = 0; i < d.objects.size(); ++i)
    for (std::size_t k = 0; k < d.objects[i].components.size(); ++k) {
      const ComponentSpec& c = d.objects[i].components[k];
      if (c.type->sceneCheck)
        if (std::string reason = c.type->sceneCheck(*probes[i][k], view); !reason.empty())
          throw SceneError(c.where, What(d.objects[i], c) + ": " + reason);
    }
}

}  // namespace platform
