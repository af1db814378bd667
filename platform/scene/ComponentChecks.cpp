/*
 * Checks the values that a scene gives its components, read from probes that must already hold
 * them, and throws at the first refusal. One pass applies the once-per-object rule, the number
 * ranges and the classes' own checks. A second pass, made only if some class has a scene check,
 * hands those checks a PlanView, which answers questions about poses and named objects from the
 * plan and remembers the answers. The plan and the probes must outlive the view and not change
 * under it.
 */
#include "platform/scene/ComponentChecks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/NumberText.h"
#include "platform/core/SceneCheckView.h"
#include "platform/scene/CheckedFields.h"

namespace platform {
namespace {

// The value of a number field as the scene set it.
std::optional<double> NumberAt(const FieldType& type, const void* address) {
  // Nothing for other kinds, which CheckRanges then lets pass.
  switch (type.kind) {
    case FieldKind::Int: return static_cast<double>(*static_cast<const int*>(address));
    case FieldKind::Float: return static_cast<double>(*static_cast<const float*>(address));
    case FieldKind::Double: return *static_cast<const double*>(address);
    default: return std::nullopt;
  }
}

// Its text, as the line that refuses it shows it.
std::string NumberTextAt(const FieldType& type, const void* address) {
  // The default reads a double, so this may only be called for a field from which NumberAt got a
  // value.
  switch (type.kind) {
    case FieldKind::Int: return std::to_string(*static_cast<const int*>(address));
    case FieldKind::Float: return NumberText(*static_cast<const float*>(address));
    default: return NumberText(*static_cast<const double*>(address));
  }
}

// Where the scene last set the field, else where it placed the component.
const SpecLocation& PlaceOf(const ComponentSpec& c, const FieldInfo* field) {
  const SpecLocation* where = &c.where;
  // Runs to the end without stopping at a match, because the last assignment is the one wanted.
  for (const FieldAssign& f : c.fields)
    if (f.field == field) where = &f.where;
  return *where;
}

std::string What(const ObjectSpec& o, const ComponentSpec& c) { return "object '" + o.id + "': " + c.type->name; }

void CheckRanges(const ObjectSpec& o, const ComponentSpec& c, const Component& probe, const CheckedFields& facts) {
  for (const FieldInfo* field : facts.ranged) {
    // The cast is only there because address() takes a mutable component; the value is just read.
    const void* address = field->address(const_cast<Component*>(&probe));
    const auto value = NumberAt(*field->type, address);
    if (!value || field->range->Holds(*value)) continue;
    throw SceneError(PlaceOf(c, field), What(o, c) + "." + field->name + " is " + NumberTextAt(*field->type, address) +
                                            ", outside its range " + field->range->Describe());
  }
}

// Compares the class that carries the rule, not the component's own class: two different classes
// derived from one such base count as a second of that base. The caller lends the vector so that
// its storage is reused from object to object.
void CheckOnePerObject(const ObjectSpec& o, std::vector<const TypeInfo*>& seen) {
  seen.clear();
  for (const ComponentSpec& c : o.components) {
    const TypeInfo* once = CheckedFields::Of(*c.type).onePerObject;
    if (!once) continue;
    for (const TypeInfo* s : seen)
      if (s == once)
        throw SceneError(
            c.where, "object '" + o.id + "': a second " + once->name + "; an object takes at most one " + once->name);
    seen.push_back(once);
  }
}

// The scene as the file places it: world poses composed down from the roots, as Transform does,
// each worked out when a check first asks for it.
class PlanView final : public SceneCheckView {
 public:
  PlanView(const ScenePlan::Data& d, const ComponentProbes& probes)
      : data_(d), probes_(probes), poses_(d.objects.size()), matrices_(d.objects.size()), known_(d.objects.size(), 0) {}

  /// The component being checked, whose pose is the one a check mostly asks for.
  void Checking(const Component& c, std::size_t object) {
    checking_ = &c;
    checkingObject_ = object;
  }

  // Tries the cheap answers first: the component being checked, then those found by name, then a
  // search of all probes. A component that is none of the plan's probes gets a default pose.
  Pose PoseOf(const Component& c) const override {
    if (&c == checking_) return PoseAt(checkingObject_);
    for (const auto& [component, object] : named_)
      if (component == &c) return PoseAt(object);
    // Empty means not built yet.
    if (owners_.empty()) {
      for (std::size_t i = 0; i < data_.objects.size(); ++i)
        for (const auto& probe : probes_.Of(i)) owners_.emplace_back(probe.get(), i);
      std::sort(owners_.begin(), owners_.end());
    }
    // Object 0 is the smallest second value, so the bound lands on the component's own entry if
    // there is one, whatever its object.
    const auto it = std::lower_bound(owners_.begin(), owners_.end(), std::pair{&c, std::size_t{0}});
    return it == owners_.end() || it->first != &c ? Pose{} : PoseAt(it->second);
  }

  // The key holds both the name and the predicate, since another predicate may pick another
  // component of the same object. A search that finds nothing is remembered too, as nullptr.
  const Component* FirstNamed(std::string_view objectName, bool (*accepts)(const Component&)) const override {
    const auto key = std::pair{std::string(objectName), accepts};
    if (const auto it = found_.find(key); it != found_.end()) return it->second;
    const Component* first = nullptr;
    for (std::size_t k = 0; k < data_.order.size() && !first; ++k) {
      const auto i = static_cast<std::size_t>(data_.order[k]);
      // Several objects may share the name; one without an accepted component does not end the
      // search.
      if (data_.objects[i].name != objectName) continue;
      for (const auto& probe : probes_.Of(i))
        if (accepts(*probe)) {
          first = probe.get();
          named_.emplace_back(first, i);
          break;
        }
    }
    found_.emplace(key, first);
    return first;
  }

 private:
  // The pose of object i, its parents' first (a parent always comes before its children in order).
  const Pose& PoseAt(std::size_t object) const {
    // Climbs until it meets a known ancestor or a root, then works back down. If object 5 has
    // parent 2, whose parent 0 is known, the chain is 5, 2 and the loop below settles 2 before 5.
    std::vector<std::size_t> chain;
    for (std::size_t at = object; !known_[at];) {
      chain.push_back(at);
      const int parent = data_.objects[at].parent;
      if (parent < 0) break;
      at = static_cast<std::size_t>(parent);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const std::size_t at = *it;
      const ObjectSpec& s = data_.objects[at];
      // The local matrix scales first, then rotates, then moves.
      const Quaternion rotation = Quat::Euler(s.euler);
      const Matrix4 local =
          glm::translate(Matrix4(1.0f), s.position) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1.0f), s.scale);
      if (s.parent >= 0) {
        // The position goes through the parent's full matrix, while rotation and scale are
        // combined separately. With an unrotated parent at (10, 0, 0) of scale 2, a child at (1,
        // 0, 0) of scale 0.5 lands at (12, 0, 0) with scale 1. Normalizing keeps rounding errors
        // from building up down a deep hierarchy.
        const auto p = static_cast<std::size_t>(s.parent);
        matrices_[at] = matrices_[p] * local;
        poses_[at] = {Vector3(matrices_[p] * Vector4(s.position, 1.0f)), glm::normalize(poses_[p].rotation * rotation),
                      poses_[p].scale * s.scale};
      } else {
        matrices_[at] = local;
        poses_[at] = {s.position, rotation, s.scale};
      }
      known_[at] = 1;
    }
    return poses_[object];
  }

  const ScenePlan::Data& data_;
  const ComponentProbes& probes_;
  // Caches filled in by const methods, so one view must not be shared between threads. They are
  // never resized, which keeps the reference PoseAt returns valid.
  mutable std::vector<Pose> poses_;
  mutable std::vector<Matrix4> matrices_;
  mutable std::vector<char> known_;
  const Component* checking_ = nullptr;
  std::size_t checkingObject_ = 0;
  mutable std::vector<std::pair<const Component*, std::size_t>> named_;  // found by name, with their objects
  // Sorted: each probe's object, listed when a check first asks for any other component's pose.
  mutable std::vector<std::pair<const Component*, std::size_t>> owners_;
  mutable std::map<std::pair<std::string, bool (*)(const Component&)>, const Component*> found_;
};

}  // namespace

void CheckComponentValues(const ScenePlan::Data& d, const ComponentProbes& probes) {
  bool anySceneCheck = false;
  std::vector<const TypeInfo*> seen;
  for (std::size_t i = 0; i < d.objects.size(); ++i) {
    const ObjectSpec& o = d.objects[i];
    CheckOnePerObject(o, seen);
    for (std::size_t k = 0; k < o.components.size(); ++k) {
      const ComponentSpec& c = o.components[k];
      CheckRanges(o, c, probes.At(i, k), CheckedFields::Of(*c.type));
      // An empty reason means the component passed.
      if (c.type->check)
        if (std::string reason = c.type->check(probes.At(i, k)); !reason.empty())
          throw SceneError(c.where, What(o, c) + ": " + reason);
      anySceneCheck = anySceneCheck || c.type->sceneCheck;
    }
  }
  // Scene checks start only after every component has passed the first loop, so they can rely on
  // the ranges of other objects' components as well.
  if (!anySceneCheck) return;
  PlanView view(d, probes);
  for (std::size_t i = 0; i < d.objects.size(); ++i)
    for (std::size_t k = 0; k < d.objects[i].components.size(); ++k) {
      const ComponentSpec& c = d.objects[i].components[k];
      if (!c.type->sceneCheck) continue;
      // Has to precede the check, or PoseOf would take the previous component for the current one.
      view.Checking(probes.At(i, k), i);
      if (std::string reason = c.type->sceneCheck(probes.At(i, k), view); !reason.empty())
        throw SceneError(c.where, What(d.objects[i], c) + ": " + reason);
    }
}

}  // namespace platform
