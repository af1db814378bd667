/*
 * Carries the values of animation curves into live objects. Bind walks the controller's clips
 * once, merges curves that drive the same thing into one target and notes which curve of each clip
 * feeds it. Write goes over the targets by index, samples the current clip and perhaps the next,
 * and stores the result through the target. Snapshot supplies the value for a side of a transition
 * that has no curve, so it has to run after Bind and before the first blended Write.
 */
#include "platform/anim/AnimatorBindings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

bool IsTransformProperty(CurveProperty p) { return p <= CurveProperty::LocalScaleZ; }
bool IsRootProperty(CurveProperty p) { return p >= CurveProperty::RootPositionX && p <= CurveProperty::RootRotationZ; }

// Climbs from the component's own type through its registered bases, so a curve that names a base
// class also fits a component of a derived class.
bool MatchesType(const TypeInfo* info, std::string_view name) {
  while (info) {
    if (info->name == name) return true;
    info = info->base ? TypeRegistry::Instance().Find(*info->base) : nullptr;
  }
  return false;
}

// Maps seconds played to a time inside the clip. With length 2, a looping clip turns 5 into 1 and
// exactly 2 into 0, while one that does not loop stays at 2. fmod keeps the sign, so -0.5 stays
// -0.5 until the added length makes it 1.5. The length must be above zero, which ParseClip
// enforces.
float ClipTime(const AnimationClip& clip, double time) {
  if (clip.loop) {
    double t = std::fmod(time, static_cast<double>(clip.length));
    if (t < 0) t += clip.length;
    return static_cast<float>(t);
  }
  return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(clip.length)));
}

// Resolves "color.a" style paths inside a component; returns the scalar's address or nullptr.
void* ResolveField(Behaviour& b, const TypeInfo& info, std::string_view path, FieldKind& kind, std::string& why) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  const FieldInfo* field = info.FindField(parts[0]);
  if (!field) {
    why = info.name + " has no field '" + std::string(parts[0]) + "'";
    return nullptr;
  }
  // The address is worked out from an untyped pointer, so the cast decides which base part of the
  // object it starts from. A plain Behaviour pointer could start elsewhere.
  void* address = field->address(static_cast<Component*>(&b));
  const FieldType* type = field->type;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    int axis = -1;
    // Each step narrows address and type to the named part. A continue goes on with the next part
    // of the path, while a break leaves only the switch and reaches the error below, as for a "w"
    // on a Vector3 or a part that follows a plain number.
    switch (type->kind) {
      case FieldKind::Vector2:
      case FieldKind::Vector3:
      case FieldKind::Vector4: {
        static constexpr std::string_view names = "xyzw";
        const int count = type->kind == FieldKind::Vector2 ? 2 : type->kind == FieldKind::Vector3 ? 3 : 4;
        if (part.size() == 1) axis = static_cast<int>(names.find(part[0]));
        if (axis < 0 || axis >= count) break;
        // Counts in floats from the start of the vector, which needs its components stored side by
        // side in x, y, z, w order.
        address = static_cast<float*>(address) + axis;
        type = &TypeOf<float>();
        continue;
      }
      case FieldKind::Color: {
        static constexpr std::string_view names = "rgba";
        if (part.size() == 1) axis = static_cast<int>(names.find(part[0]));
        if (axis < 0 || axis > 3) break;
        Color* c = static_cast<Color*>(address);
        float* channels[] = {&c->r, &c->g, &c->b, &c->a};
        address = channels[axis];
        type = &TypeOf<float>();
        continue;
      }
      case FieldKind::Record: {
        const RecordInfo* record = TypeRegistry::Instance().FindRecord(type->type);
        const FieldInfo* sub = record ? record->FindField(part) : nullptr;
        if (!sub) break;
        address = sub->address(address);
        type = sub->type;
        continue;
      }
      default: break;
    }
    why = std::string(1, '\'').append(path).append("' does not lead to a number or flag");
    return nullptr;
  }
  kind = type->kind;
  // The kinds let through here must match those handled in Read and Write, which use kind to pick
  // the type behind the raw address.
  if (kind != FieldKind::Float && kind != FieldKind::Double && kind != FieldKind::Int && kind != FieldKind::Bool) {
    why = std::string(1, '\'')
              .append(path)
              .append("' is a ")
              .append(FieldKindName(kind))
              .append(", not a number or flag");
    return nullptr;
  }
  return address;
}
}  // namespace

// One thing that curves drive, shared by the clips that animate it. address and kind matter only
// for ComponentField, and address may be used only while Alive holds, since it points into the
// component. A null object marks a target that was not found.
struct AnimatorBindings::Target {
  CurveProperty property = CurveProperty::LocalPositionX;
  Ref<GameObject> object;
  Ref<Behaviour> behaviour;
  void* address = nullptr;
  FieldKind kind = FieldKind::Float;
  Vector3 euler{0.0f};
  unsigned long long eulerStamp = ~0ull;

  bool Alive() const {
    if (!object) return false;
    if (property == CurveProperty::ComponentField || property == CurveProperty::ComponentEnabled)
      return behaviour && !behaviour->isDestroyed();
    return true;
  }

  // Reads the angles again only when the transform's change count differs from the stored stamp,
  // so a change made elsewhere is picked up before one axis is replaced.
  void SyncEuler(Transform& t) {
    if (eulerStamp != t.changeCount()) {
      euler = t.localEulerAngles();
      eulerStamp = t.changeCount();
    }
  }

  float Read() {
    if (!Alive()) return 0.0f;
    Transform& t = object->transform();
    const int p = static_cast<int>(property);
    switch (property) {
      case CurveProperty::LocalPositionX:
      case CurveProperty::LocalPositionY:
      // The distance from the X entry is the axis (LocalPositionY gives 1), so the three entries
      // must stay together in X, Y, Z order.
      case CurveProperty::LocalPositionZ: return t.localPosition()[p - static_cast<int>(CurveProperty::LocalPositionX)];
      case CurveProperty::LocalEulerX:
      case CurveProperty::LocalEulerY:
      case CurveProperty::LocalEulerZ: SyncEuler(t); return euler[p - static_cast<int>(CurveProperty::LocalEulerX)];
      case CurveProperty::LocalScaleX:
      case CurveProperty::LocalScaleY:
      case CurveProperty::LocalScaleZ: return t.localScale()[p - static_cast<int>(CurveProperty::LocalScaleX)];
      case CurveProperty::ComponentField:
        switch (kind) {
          case FieldKind::Float: return *static_cast<float*>(address);
          case FieldKind::Double: return static_cast<float>(*static_cast<double*>(address));
          case FieldKind::Int: return static_cast<float>(*static_cast<int*>(address));
          case FieldKind::Bool: return *static_cast<bool*>(address) ? 1.0f : 0.0f;
          default: return 0.0f;
        }
      case CurveProperty::ComponentEnabled: return behaviour->enabled() ? 1.0f : 0.0f;
      case CurveProperty::ObjectActive: return object->activeSelf() ? 1.0f : 0.0f;
      default: return 0.0f;
    }
  }

  void Write(float v) {
    if (!Alive()) return;
    Transform& t = object->transform();
    const int p = static_cast<int>(property);
    switch (property) {
      case CurveProperty::LocalPositionX:
      case CurveProperty::LocalPositionY:
      case CurveProperty::LocalPositionZ: {
        Vector3 pos = t.localPosition();
        pos[p - static_cast<int>(CurveProperty::LocalPositionX)] = v;
        t.SetLocalPosition(pos);
        break;
      }
      case CurveProperty::LocalEulerX:
      case CurveProperty::LocalEulerY:
      case CurveProperty::LocalEulerZ:
        // Kept as angles between writes: reading them back from the rotation would fold 190 into -170.
        SyncEuler(t);
        euler[p - static_cast<int>(CurveProperty::LocalEulerX)] = v;
        t.SetLocalEulerAngles(euler);
        // Stamped after the write, so that the target's own change does not look like an outside
        // one at the next sync.
        eulerStamp = t.changeCount();
        break;
      case CurveProperty::LocalScaleX:
      case CurveProperty::LocalScaleY:
      case CurveProperty::LocalScaleZ: {
        Vector3 s = t.localScale();
        s[p - static_cast<int>(CurveProperty::LocalScaleX)] = v;
        t.SetLocalScale(s);
        break;
      }
      case CurveProperty::ComponentField:
        switch (kind) {
          case FieldKind::Float: *static_cast<float*>(address) = v; break;
          case FieldKind::Double: *static_cast<double*>(address) = v; break;
          // Rounds a blended value to the nearest whole number, halves away from zero: 2.4 gives
          // 2, 2.5 gives 3.
          case FieldKind::Int: *static_cast<int*>(address) = static_cast<int>(std::lround(v)); break;
          case FieldKind::Bool: *static_cast<bool*>(address) = v >= 0.5f; break;
          default: break;
        }
        break;
      case CurveProperty::ComponentEnabled:
        if (behaviour->enabled() != (v >= 0.5f)) behaviour->SetEnabled(v >= 0.5f);
        break;
      case CurveProperty::ObjectActive:
        if (object->activeSelf() != (v >= 0.5f)) object->SetActive(v >= 0.5f);
        break;
      default: break;
    }
  }
};

// Defined here because destroying the unique_ptr elements needs the full Target type, which the
// header only declares.
AnimatorBindings::AnimatorBindings() = default;
AnimatorBindings::~AnimatorBindings() = default;

void AnimatorBindings::Clear() {
  bound_ = false;
  targets_.clear();
  clipCurveOf_.clear();
}

void AnimatorBindings::Bind(const AnimatorController* controllerOrNone, Transform& root,
                            std::string_view animatorName) {
  Clear();
  bound_ = true;
  if (!controllerOrNone) return;
  const AnimatorController& controller = *controllerOrNone;
  std::vector<std::string> keys;
  clipCurveOf_.resize(controller.clips.size());
  for (std::size_t ci = 0; ci < controller.clips.size(); ++ci) {
    const AnimationClip& clip = controller.clips[ci];
    for (std::size_t k = 0; k < clip.curves.size(); ++k) {
      const CurveBinding& c = clip.curves[k];
      if (IsRootProperty(c.property)) continue;
      // The separators keep different curves apart: without them, component "ab" with field "c"
      // would give the same key as "a" with "bc".
      const std::string key =
          c.path + '\x1f' + std::to_string(static_cast<int>(c.property)) + '\x1f' + c.component + '\x1f' + c.field;
      int index = static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
      if (index == static_cast<int>(keys.size())) {
        keys.push_back(key);
        auto target = std::make_unique<Target>();
        target->property = c.property;
        std::string why;
        Transform* t = c.path.empty() ? &root : root.Find(c.path);
        if (!t) why = "there is no child '" + c.path + "'";
        if (t) target->object = &t->gameObject();
        if (t && !IsTransformProperty(c.property) && c.property != CurveProperty::ObjectActive) {
          Behaviour* found = nullptr;
          for (auto& comp : t->gameObject().components())
            if (auto* b = comp->AsBehaviour(); b && !b->isDestroyed() && MatchesType(b->typeInfo(), c.component)) {
              found = b;
              break;
            }
          if (!found) {
            why = "'" + t->gameObject().name() + "' has no " + c.component;
          } else {
            target->behaviour = found;
            if (c.property == CurveProperty::ComponentField)
              target->address = ResolveField(*found, *found->typeInfo(), c.field, target->kind, why);
          }
        }
        // A missing target keeps its place in the list, so the indexes still line up. As it is
        // shared, the warning comes once and names the first clip that uses it.
        if (!why.empty()) {
          Log::Warning("Animator '" + std::string(animatorName) + "': clip '" + clip.name + "' animates " +
                       (c.component.empty() ? "a property" : c.component + "." + c.field) + " but " + why);
          target->object = nullptr;  // never written
        }
        targets_.push_back(std::move(target));
        for (auto& list : clipCurveOf_) list.push_back(-1);
      }
      // Each new target adds a -1 to every clip's row, so the rows stay equally long. If clip 0
      // animates only position x and clip 1 animates x and then y, the rows end as {0, -1} and {0,
      // 1}.
      clipCurveOf_[ci][index] = static_cast<int>(k);
    }
  }
  snapshot_.assign(targets_.size(), 0.0f);
}

void AnimatorBindings::Snapshot() {
  for (std::size_t i = 0; i < targets_.size(); ++i) snapshot_[i] = targets_[i]->Read();
}

// Outside a transition, a target the current clip has no curve for is left alone and keeps its
// last value. In a transition, a target is written if either clip has a curve for it. A state
// without a clip counts as having no curves.
void AnimatorBindings::Write(const AnimatorController& controller, const ClipPlay& current, const ClipPlay* next,
                             float w) {
  const auto curveOf = [&](const ClipPlay& play, std::size_t target) -> const AnimationCurve* {
    if (play.clip < 0) return nullptr;
    const int k = clipCurveOf_[play.clip][target];
    return k < 0 ? nullptr : &controller.clips[play.clip].curves[k].curve;
  };
  const auto sample = [&](const ClipPlay& play, const AnimationCurve& c) {
    return c.Evaluate(ClipTime(controller.clips[play.clip], play.time));
  };
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    Target& target = *targets_[i];
    const AnimationCurve* a = curveOf(current, i);
    if (!next) {
      if (a) target.Write(sample(current, *a));
      continue;
    }
    const AnimationCurve* b = curveOf(*next, i);
    if (!a && !b) continue;
    // The snapshot stands in for the missing side: with 10 from the current clip, 4 in the
    // snapshot and a weight of 0.25, the result is 8.5.
    const float from = a ? sample(current, *a) : snapshot_[i];
    const float to = b ? sample(*next, *b) : snapshot_[i];
    // The incoming curve decides whether to switch or blend, and the outgoing one only if there is
    // no incoming curve. At a weight of exactly 0.5 the new value is taken.
    const bool flag = (b ? b->constant : a->constant);
    target.Write(flag ? (w < 0.5f ? from : to) : Mathf::LerpUnclamped(from, to, w));
  }
}

}  // namespace platform
