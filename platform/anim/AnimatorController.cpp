/*
 * Reads an animator controller from JSON text and checks it while filling the AnimatorController.
 * Names are turned into indexes as they are read, so parameters and clips come before the states
 * that use them, and all state names are entered before any transition is read. The first problem
 * ends the reading through Fail, which points at the offending node, and Parse or LoadFile then
 * gives back null with the error text. The lookups by hash at the end serve both this reading and
 * later callers.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/StrictJson.h"

namespace platform {

namespace {

// Content files are small; anything past these is a mistake.
constexpr StrictJson::Limits kControllerLimits{4u << 20, 32};

using Node = StrictJson::Node;
using Members = StrictJson::Object;

// Does not return, so the code after a failed check can rely on the checked value without a
// fallback of its own.
[[noreturn]] void Fail(const Node& at, std::string what) { at.Fail(what); }

// A member given as null counts as left out.
std::optional<Node> Member(const Members& object, const char* key) {
  auto v = object.Find(key);
  if (v && v->isNull()) return std::nullopt;
  return v;
}

// The range is checked on the double, before it is narrowed to float. The fallback is returned as
// it is, without that check.
float ReadFloat(const Members& object, const char* key, float fallback) {
  const auto v = Member(object, key);
  if (!v) return fallback;
  const double d = v->Number();
  if (std::abs(d) > 1e9) Fail(*v, "number out of range");
  return static_cast<float>(d);
}

int ReadInt(const Members& object, const char* key, int fallback) {
  const auto v = Member(object, key);
  return v ? v->Int() : fallback;
}

bool ReadBool(const Members& object, const char* key, bool fallback) {
  const auto v = Member(object, key);
  return v ? v->Bool() : fallback;
}

// A missing required key is reported at the enclosing object, because there is no value node to
// point at. The fallback plays no part when the key is required.
std::string ReadString(const Members& object, const char* key, bool required, std::string fallback = {}) {
  const auto v = Member(object, key);
  if (!v) {
    if (required) object.node().Fail("missing key '" + std::string(key) + "'");
    return fallback;
  }
  return v->String();
}

// Names must match exactly, including case, so "float" is refused.
AnimatorParameterType ParseParameterType(const Node& at) {
  static const std::map<std::string, AnimatorParameterType> names = {{"Float", AnimatorParameterType::Float},
                                                                     {"Int", AnimatorParameterType::Int},
                                                                     {"Bool", AnimatorParameterType::Bool},
                                                                     {"Trigger", AnimatorParameterType::Trigger}};
  const std::string s = at.String();
  auto it = names.find(s);
  if (it == names.end()) Fail(at, "unknown parameter type '" + s + "' (Float, Int, Bool or Trigger)");
  return it->second;
}

// Returns false and leaves out untouched for an unknown name, so that the caller can report it at
// the right node. Component fields and the enabled flag are not in this table; ParseCurve picks
// those itself.
bool ParseProperty(const std::string& s, CurveProperty& out) {
  static const std::map<std::string, CurveProperty> names = {
      {"localPosition.x", CurveProperty::LocalPositionX}, {"localPosition.y", CurveProperty::LocalPositionY},
      {"localPosition.z", CurveProperty::LocalPositionZ}, {"localEulerAngles.x", CurveProperty::LocalEulerX},
      {"localEulerAngles.y", CurveProperty::LocalEulerY}, {"localEulerAngles.z", CurveProperty::LocalEulerZ},
      {"localScale.x", CurveProperty::LocalScaleX},       {"localScale.y", CurveProperty::LocalScaleY},
      {"localScale.z", CurveProperty::LocalScaleZ},       {"rootPosition.x", CurveProperty::RootPositionX},
      {"rootPosition.y", CurveProperty::RootPositionY},   {"rootPosition.z", CurveProperty::RootPositionZ},
      {"rootRotation.x", CurveProperty::RootRotationX},   {"rootRotation.y", CurveProperty::RootRotationY},
      {"rootRotation.z", CurveProperty::RootRotationZ},   {"active", CurveProperty::ObjectActive}};
  auto it = names.find(s);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Gives back a curve with at least one key, which ParseClip counts on when it takes the last key's
// time without looking.
AnimationCurve ParseKeys(const Members& curve) {
  const auto keys = Member(curve, "keys");
  if (!keys) curve.node().Fail("missing key 'keys'");
  const auto list = keys->Elements();
  if (list.empty()) Fail(*keys, "a curve needs at least one key");
  AnimationCurve c;
  for (const Node& k : list) {
    if (!k.isArray()) Fail(k, "expected a key [time, value]");
    const auto pair = k.Elements();
    if (pair.size() != 2 || !pair[0].isNumber() || !pair[1].isNumber()) Fail(k, "expected a key [time, value]");
    const double t = pair[0].Number(), v = pair[1].Number();
    if (t < 0 || std::abs(t) > 1e6 || std::abs(v) > 1e9) Fail(k, "key out of range");
    if (!c.keys.empty() && t < c.keys.back().time) Fail(k, "keys must be in time order");
    c.keys.push_back({static_cast<float>(t), static_cast<float>(v)});
  }
  // The default passes the check below, so a failure means the key was given and Find has a node
  // to return. Other checks in this file that dereference Find after using a default rest on the
  // same reasoning.
  const std::string interp = ReadString(curve, "interpolation", false, "linear");
  if (interp != "linear" && interp != "constant")
    Fail(*curve.Find("interpolation"), "expected \"linear\" or \"constant\"");
  c.constant = interp == "constant";
  return c;
}

// Accepts two forms: a component with a field, or a property on its own. With a component, the
// field "enabled" becomes ComponentEnabled, and another one, such as "color.a", becomes
// ComponentField. Whether that component and field exist is not known here; it shows only when
// AnimatorBindings binds the clip to an object.
CurveBinding ParseCurve(const Node& node) {
  const auto cj = node.Members({"path", "property", "component", "field", "keys", "interpolation"}, "a curve");
  CurveBinding b;
  b.path = ReadString(cj, "path", false);
  b.component = ReadString(cj, "component", false);
  b.field = ReadString(cj, "field", false);
  const std::string property = ReadString(cj, "property", false);
  if (!b.component.empty()) {
    if (!property.empty()) Fail(*cj.Find("property"), "give either a property or a component and field");
    if (b.field.empty()) node.Fail("missing key 'field' (the component's field path, or \"enabled\")");
    b.property = b.field == "enabled" ? CurveProperty::ComponentEnabled : CurveProperty::ComponentField;
  } else {
    if (property.empty())
      node.Fail("missing key 'property' (a transform property, \"active\", or a component and field)");
    if (!ParseProperty(property, b.property)) Fail(*cj.Find("property"), "unknown property '" + property + "'");
    if (!b.field.empty()) Fail(*cj.Find("field"), "a field needs a component");
    // Relies on the enum keeping the six root entries together, from RootPositionX to
    // RootRotationZ.
    const bool root = b.property >= CurveProperty::RootPositionX && b.property <= CurveProperty::RootRotationZ;
    if (root && !b.path.empty()) Fail(*cj.Find("path"), "root motion belongs to the animator's own object");
  }
  b.curve = ParseKeys(cj);
  // Flags are never blended between keys.
  if (b.property == CurveProperty::ComponentEnabled || b.property == CurveProperty::ObjectActive)
    b.curve.constant = true;
  return b;
}

// The argument takes its type from the key used: "int" stores an int, "string" a string. Later
// keys would overwrite earlier ones, so they are counted and more than one is refused. A key given
// as null is not counted.
AnimationEvent ParseEvent(const Node& node) {
  const auto ej = node.Members({"time", "function", "int", "float", "bool", "string"}, "an event");
  AnimationEvent e;
  e.time = ReadFloat(ej, "time", 0.0f);
  if (e.time < 0) Fail(*ej.Find("time"), "must not be negative");
  e.function = ReadString(ej, "function", true);
  int args = 0;
  if (Member(ej, "int")) e.argument = ReadInt(ej, "int", 0), ++args;
  if (Member(ej, "float")) e.argument = ReadFloat(ej, "float", 0), ++args;
  if (Member(ej, "bool")) e.argument = ReadBool(ej, "bool", false), ++args;
  if (Member(ej, "string")) e.argument = ReadString(ej, "string", false), ++args;
  if (args > 1) node.Fail("an event takes at most one argument");
  return e;
}

// Shared because ControllerReader::Read opens a clip's members a second time, to point at the name
// of a duplicate.
constexpr std::string_view kClipKeys[] = {"name", "length", "loop", "curves", "events"};

// The length defaults to the latest key or event: with the last key at 1.5 and an event at 2, it
// is 2. A given length is kept even if it is shorter than that. It must end up above zero, since
// looping playback divides by it, so a clip whose keys all lie at 0 has to state one.
AnimationClip ParseClip(const Node& node) {
  const auto j = node.Members(kClipKeys, "a clip");
  AnimationClip clip;
  clip.name = ReadString(j, "name", true);
  clip.loop = ReadBool(j, "loop", false);
  float latest = 0.0f;
  if (const auto curves = Member(j, "curves"))
    for (const Node& cj : curves->Elements()) {
      clip.curves.push_back(ParseCurve(cj));
      latest = std::max(latest, clip.curves.back().curve.keys.back().time);
    }
  if (const auto events = Member(j, "events")) {
    for (const Node& ej : events->Elements()) {
      clip.events.push_back(ParseEvent(ej));
      latest = std::max(latest, clip.events.back().time);
    }
    // Events may be listed in any order. The stable sort puts them in time order and keeps those
    // with equal times as they were written.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  clip.length = ReadFloat(j, "length", latest);
  if (clip.length <= 0) {
    // Blames the length itself if it was given, otherwise the clip as a whole.
    if (auto length = Member(j, "length")) Fail(*length, "a clip needs a positive length");
    node.Fail("a clip needs a positive length (give \"length\" or keys after 0)");
  }
  return clip;
}

// A condition without a mode counts as If, which suits Bool and Trigger parameters; ReadCondition
// checks the fit.
AnimatorConditionMode ParseMode(const Members& object) {
  static const std::map<std::string, AnimatorConditionMode> names = {
      {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
      {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
      {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
  const std::string s = ReadString(object, "mode", false, "If");
  auto it = names.find(s);
  if (it == names.end())
    Fail(*object.Find("mode"), "unknown mode '" + s + "' (If, IfNot, Greater, Less, Equals, NotEqual)");
  return it->second;
}

constexpr std::string_view kStateKeys[] = {"name", "clip", "speed", "speedParameter", "length", "loop", "transitions"};

// Fills the given controller in place, so a failure part way leaves it half filled. Parse and
// LoadFile drop it in that case and hand out only a complete one.
class ControllerReader {
 public:
  explicit ControllerReader(AnimatorController& c) : c_(c) {}

  // The order of the sections matters, whatever their order in the text: states look up clips and
  // parameters by name, and any-state transitions and the default state look up states.
  void Read(const Node& node) {
    const auto root =
        node.Members({"parameters", "clips", "states", "anyState", "defaultState"}, "an animator controller");
    if (const auto ps = Member(root, "parameters"))
      for (const Node& p : ps->Elements()) ReadParameter(p);
    if (const auto cs = Member(root, "clips"))
      for (const Node& cj : cs->Elements()) {
        AnimationClip clip = ParseClip(cj);
        // Compared before the clip is added, so it cannot match itself. States find their clip by
        // name, which is why a name may be used only once.
        for (const AnimationClip& other : c_.clips)
          if (other.name == clip.name)
            Fail(*cj.Members(kClipKeys, "a clip").Find("name"), "a second clip named '" + clip.name + "'");
        c_.clips.push_back(std::move(clip));
      }
    const auto states = Member(root, "states");
    if (!states) node.Fail("missing key 'states'");
    const auto list = states->Elements();
    if (list.empty()) Fail(*states, "a controller needs at least one state");
    // Names first, so that transitions may point forward.
    std::vector<Members> members;
    for (const Node& sj : list) {
      members.push_back(sj.Members(kStateKeys, "a state"));
      AnimatorStateDef s;
      s.name = ReadString(members.back(), "name", true);
      s.nameHash = Animator::StringToHash(s.name);
      // Tests the hash and not the text, because states are looked up by hash. Two different names
      // with the same hash would be refused as well.
      if (c_.FindState(s.nameHash) >= 0) Fail(*members.back().Find("name"), "a second state named '" + s.name + "'");
      c_.states.push_back(std::move(s));
    }
    // The list of states no longer grows from here on, so the reference passed to ReadState stays
    // valid while transitions look up other entries.
    for (std::size_t i = 0; i < list.size(); ++i) ReadState(members[i], c_.states[i]);
    if (const auto any = Member(root, "anyState"))
      for (const Node& t : any->Elements()) c_.anyStateTransitions.push_back(ReadTransition(t, true));
    // Without the key, the first state listed is the default. That name is certain to be found, so
    // a failure below means the key was given.
    const std::string def = ReadString(root, "defaultState", false, c_.states.front().name);
    c_.defaultState = c_.FindState(Animator::StringToHash(def));
    if (c_.defaultState < 0) Fail(*root.Find("defaultState"), "no state named '" + def + "'");
  }

 private:
  void ReadParameter(const Node& node) {
    const auto pj = node.Members({"name", "type", "default"}, "a parameter");
    AnimatorParameterDef p;
    p.name = ReadString(pj, "name", true);
    p.id = Animator::StringToHash(p.name);
    if (!Member(pj, "type")) node.Fail("missing key 'type'");
    p.type = ParseParameterType(*Member(pj, "type"));
    if (c_.FindParameter(p.id) >= 0) Fail(*pj.Find("name"), "a second parameter named '" + p.name + "'");
    // The type decides which default field is filled and how the value is read, so the type must
    // be known first. For a trigger, a default of null passes as left out.
    switch (p.type) {
      case AnimatorParameterType::Float: p.defaultFloat = ReadFloat(pj, "default", 0.0f); break;
      case AnimatorParameterType::Int: p.defaultInt = ReadInt(pj, "default", 0); break;
      case AnimatorParameterType::Bool: p.defaultBool = ReadBool(pj, "default", false); break;
      case AnimatorParameterType::Trigger:
        if (auto d = Member(pj, "default")) Fail(*d, "a trigger has no default");
        break;
    }
    c_.parameters.push_back(std::move(p));
  }

  // Gives an index into the controller's parameters. It stays right because the whole list is read
  // before the first state asks for one.
  int ParameterIndex(const Members& object, const char* key) {
    const std::string name = ReadString(object, key, true);
    const int index = c_.FindParameter(Animator::StringToHash(name));
    if (index < 0) Fail(*object.Find(key), "no parameter named '" + name + "'");
    return index;
  }

  // With a clip, the state copies length and loop from it and refuses its own, so the two cannot
  // disagree. Without a clip, it has its own length, 1 unless given, and clip stays negative,
  // which AnimatorBindings takes as having no curves.
  void ReadState(const Members& j, AnimatorStateDef& s) {
    s.speed = ReadFloat(j, "speed", 1.0f);
    if (Member(j, "speedParameter")) {
      s.speedParameter = ParameterIndex(j, "speedParameter");
      if (c_.parameters[s.speedParameter].type != AnimatorParameterType::Float)
        Fail(*j.Find("speedParameter"), "must name a Float parameter");
    }
    const std::string clip = ReadString(j, "clip", false);
    if (!clip.empty()) {
      for (std::size_t i = 0; i < c_.clips.size(); ++i)
        if (c_.clips[i].name == clip) s.clip = static_cast<int>(i);
      if (s.clip < 0) Fail(*j.Find("clip"), "no clip named '" + clip + "'");
      if (Member(j, "length") || Member(j, "loop")) j.node().Fail("length and loop come from the clip");
      s.length = c_.clips[s.clip].length;
      s.loop = c_.clips[s.clip].loop;
    } else {
      s.length = ReadFloat(j, "length", 1.0f);
      if (s.length <= 0) Fail(*j.Find("length"), "must be positive");
      s.loop = ReadBool(j, "loop", false);
    }
    if (const auto ts = Member(j, "transitions"))
      for (const Node& t : ts->Elements()) s.transitions.push_back(ReadTransition(t, false));
  }

  // Serves both a state's own transitions and the any-state ones, which may not have an exit time.
  // The destination may be a state listed later, or the same state, since the names are already in
  // place.
  AnimatorTransition ReadTransition(const Node& node, bool anyState) {
    const auto j = node.Members(
        {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"}, "a transition");
    AnimatorTransition t;
    const std::string to = ReadString(j, "to", true);
    t.destination = c_.FindState(Animator::StringToHash(to));
    if (t.destination < 0) Fail(*j.Find("to"), "no state named '" + to + "'");
    if (const auto exit = Member(j, "exitTime")) {
      if (anyState) Fail(*exit, "any-state transitions have no exit time");
      t.hasExitTime = true;
      t.exitTime = ReadFloat(j, "exitTime", 1.0f);
      if (t.exitTime < 0) Fail(*exit, "must not be negative");
    }
    t.duration = ReadFloat(j, "duration", 0.0f);
    if (t.duration < 0) Fail(*j.Find("duration"), "must not be negative");
    t.fixedDuration = ReadBool(j, "fixedDuration", true);
    t.offset = ReadFloat(j, "offset", 0.0f);
    t.canTransitionToSelf = ReadBool(j, "canTransitionToSelf", false);
    if (const auto cs = Member(j, "conditions"))
      for (const Node& c : cs->Elements()) t.conditions.push_back(ReadCondition(c));
    // With neither of them, nothing would say when the transition should start. An exit time of 0
    // is enough, because hasExitTime is what is tested.
    if (t.conditions.empty() && !t.hasExitTime) node.Fail("a transition needs a condition or an exit time");
    return t;
  }

  // Checks that the mode suits the parameter's type: If takes Bool or Trigger, IfNot only Bool,
  // Greater and Less take Float or Int, and Equals and NotEqual only Int. The threshold is read
  // whatever the mode is.
  AnimatorCondition ReadCondition(const Node& node) {
    const auto j = node.Members({"parameter", "mode", "threshold"}, "a condition");
    AnimatorCondition c;
    c.parameter = ParameterIndex(j, "parameter");
    c.mode = ParseMode(j);
    c.threshold = ReadFloat(j, "threshold", 0.0f);
    const AnimatorParameterType type = c_.parameters[c.parameter].type;
    bool fits = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        fits = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        break;
      case AnimatorConditionMode::IfNot: fits = type == AnimatorParameterType::Bool; break;
      case AnimatorConditionMode::Greater:
      case AnimatorConditionMode::Less:
        fits = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        break;
      case AnimatorConditionMode::Equals:
      case AnimatorConditionMode::NotEqual: fits = type == AnimatorParameterType::Int; break;
    }
    if (!fits) {
      // The mode may have been left out: a condition on a Float parameter with no mode becomes If,
      // which does not fit, and the error then points at the whole condition.
      const auto mode = j.Find("mode");
      Fail(mode ? *mode : node, "this mode does not apply to parameter '" + c_.parameters[c.parameter].name + "'");
    }
    return c;
  }

  AnimatorController& c_;
};

}  // namespace

// Gives the index of the state, or -1 if there is none. Also used while the list is still being
// filled, when it sees only the states added so far.
int AnimatorController::FindState(int nameHash) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// Hashes the name the same way as the reader does, so lookups by name and by hash agree.
int AnimatorController::FindState(std::string_view name) const { return FindState(Animator::StringToHash(name)); }

int AnimatorController::FindParameter(int id) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return static_cast<int>(i);
  return -1;
}

// The callback fills the controller while the text is being parsed. On failure, null is returned
// and the partly filled controller is freed with its last pointer. LoadFile works the same way,
// starting from a path.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& source,
                                                              std::string& error) {
  auto controller = std::make_shared<AnimatorController>();
  controller->source = source;
  const auto read = [&](const StrictJson::Node& root) { ControllerReader(*controller).Read(root); };
  return StrictJson::Parse(text, source, kControllerLimits, read, error) ? controller : nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path, std::string& error) {
  auto controller = std::make_shared<AnimatorController>();
  controller->source = path;
  const auto read = [&](const StrictJson::Node& root) { ControllerReader(*controller).Read(root); };
  return StrictJson::Load(path, "the animator controller", kControllerLimits, read, error) ? controller : nullptr;
}

void AnimatorController::RegisterLoader() {
  // The result turns into a shared_ptr<void> that still destroys it as an AnimatorController,
  // because a shared_ptr keeps the deleter it was created with.
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    return LoadFile(path, error);
  });
}

}  // namespace platform
