/*
 * Reads JSON files and JSON text into registered records, and keeps a process-wide table of
 * declared resources and setting overrides behind one mutex. A setting is checked by reading it
 * into a scratch record of the declared type and is turned into a one-field JSON object; loading a
 * resource fills the record from its file and then applies the matching settings the same way, in
 * order. Resources have to be declared before their settings are parsed, and overrides set before
 * the load they should affect.
 */
#include "platform/scene/Resources.h"

#include <map>
#include <mutex>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/scene/FieldWriter.h"
#include "platform/scene/JsonDocument.h"
#include "platform/system/Files.h"
#include "platform/system/TraceValue.h"

namespace platform {
namespace {

struct Declared {
  // std::type_index has no default constructor, so a starting value is needed for the map and for
  // ParseSetting's local copy.
  std::type_index type = typeid(void);
  std::function<bool(std::string_view, std::string&)> check;
};

struct ResourceState {
  std::mutex mutex;
  std::map<std::string, Declared, std::less<>> declared;
  std::vector<SettingOverride> overrides;
};

// Created on first use, so Declare can be called while other statics are still being set up.
ResourceState& State() {
  static ResourceState state;
  return state;
}

// On false the record may be partly written; LoadRecord and RecordFromJson pass in a copy and only
// keep it on true.
bool Fill(const std::shared_ptr<const JsonDocument>& doc, std::type_index type, void* record, std::string& error,
          bool ignoreUnknownKeys) {
  const RecordInfo* info = TypeRegistry::Instance().FindRecord(type);
  if (!info) {
    error = doc->path() + ": the record type " + type.name() + " is not registered";
    return false;
  }
  try {
    RefusingResolver none("a settings record cannot refer to scene objects");
    FieldWriter writer(none);
    PlaceSteps steps;
    writer.WriteRecord(*info, record, doc->root(), SpecLocation{&steps, steps.Root(doc.get())}, "", ignoreUnknownKeys);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

// What a value of the field must look like, for the line that refuses one.
std::string Expected(const FieldType& type) {
  switch (type.kind) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Int: return "a whole number";
    case FieldKind::Float:
    case FieldKind::Double: return "a number";
    default: return "a JSON value of the field's type";
  }
}

}  // namespace

std::string Resources::ResourcePath(std::string_view name) {
  return Assets::Resolve("resources/" + std::string(name) + ".json");
}

void Resources::Declare(std::string_view name, std::type_index type, Checker check) {
  ResourceState& s = State();
  std::lock_guard lock(s.mutex);
  s.declared[std::string(name)] = Declared{type, std::move(check)};
}

bool Resources::ParseSetting(std::string_view text, SettingOverride& out, std::string& error) {
  const std::string shown = Printable(text);
  // The first '.' and the first '=' split the text, so the value may hold more of both.
  // "Game.speed=1.5" gives dot 4 and equals 10; an empty field name or an '=' before the dot fails
  // the last test.
  const auto dot = text.find('.');
  const auto equals = text.find('=');
  if (dot == std::string_view::npos || equals == std::string_view::npos || dot == 0 || dot + 1 >= equals) {
    error = shown + ": expected RESOURCE.FIELD=VALUE";
    return false;
  }
  const std::string resource(text.substr(0, dot));
  const std::string field(text.substr(dot + 1, equals - dot - 1));
  const std::string_view value = text.substr(equals + 1);
  Declared declared;
  std::string known;
  {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    for (const auto& [name, d] : s.declared) known += (known.empty() ? "" : ", ") + name;
    auto it = s.declared.find(resource);
    if (it == s.declared.end()) {
      error = shown + ": no settings resource named '" + Printable(resource) + "' (known: " + known + ")";
      return false;
    }
    // Copied out so that the check below runs without the lock.
    declared = it->second;
  }
  const RecordInfo* record = TypeRegistry::Instance().FindRecord(declared.type);
  const FieldInfo* info = record ? record->FindField(field) : nullptr;
  if (!info) {
    error = shown + ": " + resource + " has no field '" + Printable(field) + "'";
    return false;
  }
  const bool asText = info->type->kind == FieldKind::String || info->type->kind == FieldKind::Enum;
  // One JSON value and nothing after it: "0.5,\"other\":1" must not reach a second field.
  std::string ignored;
  if (!asText && !JsonDocument::Parse(value, "--setting", ignored)) {
    error = shown + ": expected " + Expected(*info->type);
    return false;
  }
  // Gives {"speed":1.5} for a number and {"title":"Hi"} for text, which the user writes without
  // quotes.
  const std::string json = "{" + JsonQuote(field) + ":" + (asText ? JsonQuote(value) : std::string(value)) + "}";
  std::string reason;
  if (!declared.check(json, reason)) {
    // The reader's own words after its location, when the value parsed at all.
    const auto colon = reason.find(": ");
    // Only a reason that names a place, as in "NAME at /speed: reason", is cut after its first ":
    // "; otherwise the general expectation is given.
    const bool parsed = reason.find(" at /") != std::string::npos && colon != std::string::npos;
    error = shown + ": " + (parsed ? reason.substr(colon + 2) : "expected " + Expected(*info->type));
    return false;
  }
  out = SettingOverride{resource, field, json};
  return true;
}

void Resources::SetOverrides(std::vector<SettingOverride> overrides) {
  ResourceState& s = State();
  std::lock_guard lock(s.mutex);
  s.overrides = std::move(overrides);
}

bool Resources::LoadInto(std::string_view name, std::type_index type, void* record) {
  std::string error;
  auto doc = JsonDocument::Load(ResourcePath(name), error);
  if (!doc || !Fill(doc, type, record, error, false)) {
    Log::Error("Resource " + std::string(name) + " not loaded: " + error);
    return false;
  }
  // Copied under the lock, so parsing and logging happen without it.
  std::vector<SettingOverride> overrides;
  {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    for (const SettingOverride& o : s.overrides)
      if (o.resource == name) overrides.push_back(o);
  }
  // Later settings overwrite earlier ones for the same field. One that fails makes the whole load
  // fail.
  for (const SettingOverride& o : overrides) {
    auto setting = JsonDocument::Parse(o.json, "--setting " + o.resource + "." + o.field, error);
    if (!setting || !Fill(setting, type, record, error, false)) {
      Log::Error("Resource " + std::string(name) + ": setting not applied: " + error);
      return false;
    }
  }
  return true;
}

bool Resources::FromJsonInto(std::string_view text, std::type_index type, void* record, std::string& error,
                             std::string_view sourceName, bool ignoreUnknownKeys) {
  auto doc = JsonDocument::Parse(text, std::string(sourceName), error);
  return doc && Fill(doc, type, record, error, ignoreUnknownKeys);
}

}  // namespace platform
