#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Printable.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextPosition.h"

namespace platform {

using Json = nlohmann::json;

namespace {

// Limits on what a controller file may hold; content files are small, anything past these is a mistake.
constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr int kMaxDepth = 32;

struct Failure {
  std::string where;  // JSON pointer
  std::string what;
};

[[noreturn]] void Fail(const std::string& where, std::string what) { throw Failure{where, std::move(what)}; }

std::string At(const std::string& base, const std::string& key) { return base + "/" + key; }
std::string At(const std::string& base, std::size_t index) { return base + "/" + std::to_string(index); }

const Json* Member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

void RequireObject(const Json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object");
}

const Json& RequireArray(const Json& j, const std::string& where) {
  if (!j.is_array()) Fail(where, "expected an array");
  return j;
}

float ReadFloat(const Json& object, const char* key, const std::string& where, float fallback) {
  const Json* v = Member(object, key);
  if (!v) return fallback;
  if (!v->is_number()) Fail(At(where, key), "expected a number");
  const double d = v->get<double>();
  if (!std::isfinite(d) || std::abs(d) > 1e9) Fail(At(where, key), "number out of range");
  return static_cast<float>(d);
}

int ReadInt(const Json& object, const char* key, const std::string& where, int fallback) {
  const Json* v = Member(object, key);
  if (!v) return fallback;
  if (!v->is_number_integer()) Fail(At(where, key), "expected an integer");
  // Above the int64 range get<long long> would wrap round to a small number.
  if (v->is_number_unsigned() && v->get<unsigned long long>() > 2147483647ULL)
    Fail(At(where, key), "integer out of range");
  const auto i = v->get<long long>();
  if (i < -2147483647LL || i > 2147483647LL) Fail(At(where, key), "integer out of range");
  return static_cast<int>(i);
}

bool ReadBool(const Json& object, const char* key, const std::string& where, bool fallback) {
  const Json* v = Member(object, key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(At(where, key), "expected true or false");
  return v->get<bool>();
}

std::string ReadString(const Json& object, const char* key, const std::string& where, bool required,
                       std::string fallback = {}) {
  const Json* v = Member(object, key);
  if (!v) {
    if (required) Fail(At(where, key), "missing");
    return fallback;
  }
  if (!v->is_string()) Fail(At(where, key), "expected a string");
  return v->get<std::string>();
}

void CheckKeys(const Json& object, const std::string& where, std::initializer_list<const char*> allowed) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
      Fail(At(where, it.key()), "unknown key");
  }
}

AnimatorParameterType ParseParameterType(const std::string& s, const std::string& where) {
  static const std::map<std::string, AnimatorParameterType> names = {{"Float", AnimatorParameterType::Float},
                                                                     {"Int", AnimatorParameterType::Int},
                                                                     {"Bool", AnimatorParameterType::Bool},
                                                                     {"Trigger", AnimatorParameterType::Trigger}};
  auto it = names.find(s);
  if (it == names.end()) Fail(where, "unknown parameter type '" + s + "' (Float, Int, Bool or Trigger)");
  return it->second;
}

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

AnimationCurve ParseKeys(const Json& curve, const std::string& where) {
  const Json* keys = Member(curve, "keys");
  if (!keys) Fail(At(where, "keys"), "missing");
  const std::string kw = At(where, "keys");
  RequireArray(*keys, kw);
  if (keys->empty()) Fail(kw, "a curve needs at least one key");
  AnimationCurve c;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
      Fail(At(kw, i), "expected a key [time, value]");
    const double t = k[0].get<double>(), v = k[1].get<double>();
    if (!std::isfinite(t) || !std::isfinite(v) || t < 0 || std::abs(t) > 1e6 || std::abs(v) > 1e9)
      Fail(At(kw, i), "key out of range");
    if (!c.keys.empty() && t < c.keys.back().time) Fail(At(kw, i), "keys must be in time order");
    c.keys.push_back({static_cast<float>(t), static_cast<float>(v)});
  }
  const std::string interp = ReadString(curve, "interpolation", where, false, "linear");
  if (interp != "linear" && interp != "constant")
    Fail(At(where, "interpolation"), "expected \"linear\" or \"constant\"");
  c.constant = interp == "constant";
  return c;
}

AnimationClip ParseClip(const Json& j, const std::string& where) {
  RequireObject(j, where);
  CheckKeys(j, where, {"name", "length", "loop", "curves", "events"});
  AnimationClip clip;
  clip.name = ReadString(j, "name", where, true);
  clip.loop = ReadBool(j, "loop", where, false);
  float latest = 0.0f;
  if (const Json* curves = Member(j, "curves")) {
    const std::string cw = At(where, "curves");
    RequireArray(*curves, cw);
    for (std::size_t i = 0; i < curves->size(); ++i) {
      const Json& cj = (*curves)[i];
      const std::string w = At(cw, i);
      RequireObject(cj, w);
      CheckKeys(cj, w, {"path", "property", "component", "field", "keys", "interpolation"});
      CurveBinding b;
      b.path = ReadString(cj, "path", w, false);
      b.component = ReadString(cj, "component", w, false);
      b.field = ReadString(cj, "field", w, false);
      const std::string property = ReadString(cj, "property", w, false);
      if (!b.component.empty()) {
        if (!property.empty()) Fail(At(w, "property"), "give either a property or a component and field");
        if (b.field.empty()) Fail(At(w, "field"), "missing (the component's field path, or \"enabled\")");
        b.property = b.field == "enabled" ? CurveProperty::ComponentEnabled : CurveProperty::ComponentField;
      } else {
        if (property.empty())
          Fail(At(w, "property"), "missing (a transform property, \"active\", or a component and field)");
        if (!ParseProperty(property, b.property)) Fail(At(w, "property"), "unknown property '" + property + "'");
        if (!b.field.empty()) Fail(At(w, "field"), "a field needs a component");
        const bool root = b.property >= CurveProperty::RootPositionX && b.property <= CurveProperty::RootRotationZ;
        if (root && !b.path.empty()) Fail(At(w, "path"), "root motion belongs to the animator's own object");
      }
      b.curve = ParseKeys(cj, w);
      // Flags are never blended between keys.
      if (b.property == CurveProperty::ComponentEnabled || b.property == CurveProperty::ObjectActive)
        b.curve.constant = true;
      latest = std::max(latest, b.curve.keys.back().time);
      clip.curves.push_back(std::move(b));
    }
  }
  if (const Json* events = Member(j, "events")) {
    const std::string ew = At(where, "events");
    RequireArray(*events, ew);
    for (std::size_t i = 0; i < events->size(); ++i) {
      const Json& ej = (*events)[i];
      const std::string w = At(ew, i);
      RequireObject(ej, w);
      CheckKeys(ej, w, {"time", "function", "int", "float", "bool", "string"});
      AnimationEvent e;
      e.time = ReadFloat(ej, "time", w, 0.0f);
      if (e.time < 0) Fail(At(w, "time"), "must not be negative");
      e.function = ReadString(ej, "function", w, true);
      int args = 0;
      if (Member(ej, "int")) e.argument = ReadInt(ej, "int", w, 0), ++args;
      if (Member(ej, "float")) e.argument = ReadFloat(ej, "float", w, 0), ++args;
      if (Member(ej, "bool")) e.argument = ReadBool(ej, "bool", w, false), ++args;
      if (Member(ej, "string")) e.argument = ReadString(ej, "string", w, false), ++args;
      if (args > 1) Fail(w, "an event takes at most one argument");
      latest = std::max(latest, e.time);
      clip.events.push_back(std::move(e));
    }
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  clip.length = ReadFloat(j, "length", where, latest);
  if (clip.length <= 0) Fail(At(where, "length"), "a clip needs a positive length (give \"length\" or keys after 0)");
  return clip;
}

AnimatorConditionMode ParseMode(const std::string& s, const std::string& where) {
  static const std::map<std::string, AnimatorConditionMode> names = {
      {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
      {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
      {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
  auto it = names.find(s);
  if (it == names.end()) Fail(where, "unknown mode '" + s + "' (If, IfNot, Greater, Less, Equals, NotEqual)");
  return it->second;
}

class ControllerReader {
 public:
  explicit ControllerReader(AnimatorController& c) : c_(c) {}

  void Read(const Json& root) {
    RequireObject(root, "");
    CheckKeys(root, "", {"parameters", "clips", "states", "anyState", "defaultState"});
    if (const Json* ps = Member(root, "parameters")) ReadParameters(*ps, "/parameters");
    if (const Json* cs = Member(root, "clips")) {
      RequireArray(*cs, "/clips");
      for (std::size_t i = 0; i < cs->size(); ++i) {
        AnimationClip clip = ParseClip((*cs)[i], At("/clips", i));
        for (const AnimationClip& other : c_.clips)
          if (other.name == clip.name) Fail(At(At("/clips", i), "name"), "a second clip named '" + clip.name + "'");
        c_.clips.push_back(std::move(clip));
      }
    }
    const Json* states = Member(root, "states");
    if (!states) Fail("/states", "missing");
    RequireArray(*states, "/states");
    if (states->empty()) Fail("/states", "a controller needs at least one state");
    // Names first, so that transitions may point forward.
    for (std::size_t i = 0; i < states->size(); ++i) {
      const std::string w = At("/states", i);
      RequireObject((*states)[i], w);
      AnimatorStateDef s;
      s.name = ReadString((*states)[i], "name", w, true);
      s.nameHash = Animator::StringToHash(s.name);
      if (c_.FindState(s.nameHash) >= 0) Fail(At(w, "name"), "a second state named '" + s.name + "'");
      c_.states.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < states->size(); ++i) ReadState((*states)[i], At("/states", i), c_.states[i]);
    if (const Json* any = Member(root, "anyState")) {
      RequireArray(*any, "/anyState");
      for (std::size_t i = 0; i < any->size(); ++i)
        c_.anyStateTransitions.push_back(ReadTransition((*any)[i], At("/anyState", i), true));
    }
    const std::string def = ReadString(root, "defaultState", "", false, c_.states.front().name);
    c_.defaultState = c_.FindState(Animator::StringToHash(def));
    if (c_.defaultState < 0) Fail("/defaultState", "no state named '" + def + "'");
  }

 private:
  void ReadParameters(const Json& ps, const std::string& where) {
    RequireArray(ps, where);
    for (std::size_t i = 0; i < ps.size(); ++i) {
      const Json& pj = ps[i];
      const std::string w = At(where, i);
      RequireObject(pj, w);
      CheckKeys(pj, w, {"name", "type", "default"});
      AnimatorParameterDef p;
      p.name = ReadString(pj, "name", w, true);
      p.id = Animator::StringToHash(p.name);
      p.type = ParseParameterType(ReadString(pj, "type", w, true), At(w, "type"));
      if (c_.FindParameter(p.id) >= 0) Fail(At(w, "name"), "a second parameter named '" + p.name + "'");
      switch (p.type) {
        case AnimatorParameterType::Float: p.defaultFloat = ReadFloat(pj, "default", w, 0.0f); break;
        case AnimatorParameterType::Int: p.defaultInt = ReadInt(pj, "default", w, 0); break;
        case AnimatorParameterType::Bool: p.defaultBool = ReadBool(pj, "default", w, false); break;
        case AnimatorParameterType::Trigger:
          if (Member(pj, "default")) Fail(At(w, "default"), "a trigger has no default");
          break;
      }
      c_.parameters.push_back(std::move(p));
    }
  }

  int ParameterIndex(const Json& object, const char* key, const std::string& where) {
    const std::string name = ReadString(object, key, where, true);
    const int index = c_.FindParameter(Animator::StringToHash(name));
    if (index < 0) Fail(At(where, key), "no parameter named '" + name + "'");
    return index;
  }

  void ReadState(const Json& j, const std::string& where, AnimatorStateDef& s) {
    CheckKeys(j, where, {"name", "clip", "speed", "speedParameter", "length", "loop", "transitions"});
    s.speed = ReadFloat(j, "speed", where, 1.0f);
    if (Member(j, "speedParameter")) {
      s.speedParameter = ParameterIndex(j, "speedParameter", where);
      if (c_.parameters[s.speedParameter].type != AnimatorParameterType::Float)
        Fail(At(where, "speedParameter"), "must name a Float parameter");
    }
    const std::string clip = ReadString(j, "clip", where, false);
    if (!clip.empty()) {
      for (std::size_t i = 0; i < c_.clips.size(); ++i)
        if (c_.clips[i].name == clip) s.clip = static_cast<int>(i);
      if (s.clip < 0) Fail(At(where, "clip"), "no clip named '" + clip + "'");
      if (Member(j, "length") || Member(j, "loop")) Fail(where, "length and loop come from the clip");
      s.length = c_.clips[s.clip].length;
      s.loop = c_.clips[s.clip].loop;
    } else {
      s.length = ReadFloat(j, "length", where, 1.0f);
      if (s.length <= 0) Fail(At(where, "length"), "must be positive");
      s.loop = ReadBool(j, "loop", where, false);
    }
    if (const Json* ts = Member(j, "transitions")) {
      const std::string tw = At(where, "transitions");
      RequireArray(*ts, tw);
      for (std::size_t i = 0; i < ts->size(); ++i) s.transitions.push_back(ReadTransition((*ts)[i], At(tw, i), false));
    }
  }

  AnimatorTransition ReadTransition(const Json& j, const std::string& where, bool anyState) {
    RequireObject(j, where);
    CheckKeys(j, where, {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"});
    AnimatorTransition t;
    const std::string to = ReadString(j, "to", where, true);
    t.destination = c_.FindState(Animator::StringToHash(to));
    if (t.destination < 0) Fail(At(where, "to"), "no state named '" + to + "'");
    if (Member(j, "exitTime")) {
      if (anyState) Fail(At(where, "exitTime"), "any-state transitions have no exit time");
      t.hasExitTime = true;
      t.exitTime = ReadFloat(j, "exitTime", where, 1.0f);
      if (t.exitTime < 0) Fail(At(where, "exitTime"), "must not be negative");
    }
    t.duration = ReadFloat(j, "duration", where, 0.0f);
    if (t.duration < 0) Fail(At(where, "duration"), "must not be negative");
    t.fixedDuration = ReadBool(j, "fixedDuration", where, true);
    t.offset = ReadFloat(j, "offset", where, 0.0f);
    t.canTransitionToSelf = ReadBool(j, "canTransitionToSelf", where, false);
    if (const Json* cs = Member(j, "conditions")) {
      const std::string cw = At(where, "conditions");
      RequireArray(*cs, cw);
      for (std::size_t i = 0; i < cs->size(); ++i) t.conditions.push_back(ReadCondition((*cs)[i], At(cw, i)));
    }
    if (t.conditions.empty() && !t.hasExitTime) Fail(where, "a transition needs a condition or an exit time");
    return t;
  }

  AnimatorCondition ReadCondition(const Json& j, const std::string& where) {
    RequireObject(j, where);
    CheckKeys(j, where, {"parameter", "mode", "threshold"});
    AnimatorCondition c;
    c.parameter = ParameterIndex(j, "parameter", where);
    c.mode = ParseMode(ReadString(j, "mode", where, false, "If"), At(where, "mode"));
    c.threshold = ReadFloat(j, "threshold", where, 0.0f);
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
    if (!fits)
      Fail(At(where, "mode"), "this mode does not apply to parameter '" + c_.parameters[c.parameter].name + "'");
    return c;
  }

  AnimatorController& c_;
};

}  // namespace

int AnimatorController::FindState(int nameHash) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const { return FindState(Animator::StringToHash(name)); }

int AnimatorController::FindParameter(int id) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& source,
                                                              std::string& error) {
  if (text.size() > kMaxFileBytes) {
    error = source + ": file too large for an animator controller";
    return nullptr;
  }
  bool tooDeep = false;
  Json root;
  try {
    root = Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth) tooDeep = true;
      return true;
    });
  } catch (const Json::parse_error& e) {
    const auto [line, column] = TextPosition::Of(text, e.byte == 0 ? 0 : e.byte - 1);
    std::string what = e.what();
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    error = Printable(source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    return nullptr;
  } catch (const Json::exception& e) {
    // A number no double holds (1e999, a 400-digit integer) is out_of_range, not a parse error.
    std::string what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    // The message quotes the number; its first appearance in the text is the place.
    std::string place;
    auto open = what.find('\''), close = what.rfind('\'');
    if (open != std::string::npos && close > open) {
      if (auto at = text.find(std::string_view(what).substr(open + 1, close - open - 1));
          at != std::string_view::npos) {
        const auto [line, column] = TextPosition::Of(text, at);
        place = ":" + std::to_string(line) + ":" + std::to_string(column);
      }
    }
    if (close != std::string::npos && close > open + 25) what = what.substr(0, open + 21) + "..." + what.substr(close);
    error = Printable(source + place + ": " + what);
    return nullptr;
  }
  if (tooDeep) {
    error = source + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return nullptr;
  }
  auto controller = std::make_shared<AnimatorController>();
  controller->source = source;
  try {
    ControllerReader(*controller).Read(root);
  } catch (const Failure& f) {
    error = Printable(source + ": " + (f.where.empty() ? "/" : f.where) + ": " + f.what);
    return nullptr;
  } catch (const std::exception& e) {
    error = Printable(source + ": " + e.what());
    return nullptr;
  }
  return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path, std::string& error) {
  std::string reason;
  bool opened = false;
  auto text = ReadRegularFile(path, kMaxFileBytes, reason, &opened);
  if (!text) {
    error = Printable(path + (opened ? ": cannot read the animator controller: " + reason
                                     : std::string(": cannot open the animator controller")));
    return nullptr;
  }
  return Parse(*text, path, error);
}

void AnimatorController::RegisterLoader() {
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    return LoadFile(path, error);
  });
}

}  // namespace platform
