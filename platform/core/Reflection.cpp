/*
 * Answers lookups by name or C++ type over the descriptors of classes, enums and records that
 * registration builds, and turns kinds and ranges into text. The Add functions create a descriptor
 * for the caller to fill, or return nullptr when the type is already there. The registry owns the
 * descriptors and hands out plain pointers to them. A class refers to its base by type alone, so
 * member lookups return to the registry for each step up, and the base has to be registered before
 * they run.
 */
#include "platform/core/Reflection.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/core/NumberText.h"

namespace platform {

std::string_view ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
  }
  return "?";
}

// The cast relies on MethodArg listing its alternatives in the order of the ArgKind enumerators;
// reordering either one alone would mislabel arguments.
ArgKind ArgKindOf(const MethodArg& arg) { return static_cast<ArgKind>(arg.index()); }

// The table is indexed by the enumerator's number, so its order has to follow FieldKind, and a new
// kind needs its name at the matching position.
std::string_view FieldKindName(FieldKind kind) {
  static constexpr std::string_view names[] = {"bool",
                                               "int",
                                               "float",
                                               "double",
                                               "string",
                                               "enum",
                                               "vector2",
                                               "vector3",
                                               "vector4",
                                               "colour",
                                               "quaternion",
                                               "object reference",
                                               "transform reference",
                                               "component reference",
                                               "asset reference",
                                               "list",
                                               "array",
                                               "record"};
  return names[static_cast<int>(kind)];
}

std::string FieldRange::Describe() const {
  // TypeBuilder::Above without a high stores the largest double, which is left out of the text:
  // Above(0) reads "above 0", Above(0, 10) reads "above 0, at most 10", and Range(0, 1) reads "0
  // .. 1".
  const bool capped = high < std::numeric_limits<double>::max();
  if (!lowExcluded) return NumberText(low) + " .. " + NumberText(high);
  return "above " + NumberText(low) + (capped ? ", at most " + NumberText(high) : std::string());
}

std::optional<long long> EnumInfo::ValueOf(std::string_view valueName) const {
  for (auto& [n, v] : values)
    if (n == valueName) return v;
  return std::nullopt;
}

const FieldInfo* RecordInfo::FindField(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  // The class's own fields are searched before its base's, so a derived field hides a base field
  // of the same name. The walk ends at a class with no base or with one the registry does not
  // know.
  for (const TypeInfo* t = this; t;) {
    for (auto& f : t->fields)
      if (f.name == fieldName) return &f;
    t = t->base ? TypeRegistry::Instance().Find(*t->base) : nullptr;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t;) {
    for (auto& m : t->methods)
      if (m.name == methodName) return &m;
    t = t->base ? TypeRegistry::Instance().Find(*t->base) : nullptr;
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  // The chain is gathered from derived to base and then read backwards, so base fields come first.
  // Fields that share a name are all kept, unlike in FindField.
  for (const TypeInfo* t = this; t; t = t->base ? TypeRegistry::Instance().Find(*t->base) : nullptr) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on the first call, so registrations that run before main() already find a working
  // registry.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view typeName) const {
  auto it = byNameHashed_.find(typeName);
  return it == byNameHashed_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  // A miss by type name falls through to the lookup by type_index; AddType fills both maps.
  if (auto at = byTypeName_.find(type.name()); at != byTypeName_.end()) return at->second;
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  if (auto at = enumsByTypeName_.find(type.name()); at != enumsByTypeName_.end()) return at->second;
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : it->second.get();
}

const RecordInfo* TypeRegistry::FindRecord(std::type_index type) const {
  if (auto at = recordsByTypeName_.find(type.name()); at != recordsByTypeName_.end()) return at->second;
  auto it = records_.find(type);
  return it == records_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (auto& [n, t] : byName_) names.push_back(n);
  return names;
}

std::vector<std::string> TypeRegistry::EnumNames() const {
  std::vector<std::string> names;
  for (auto& [t, e] : enums_) names.push_back(e->name);
  // The map is keyed by type, so its order says nothing about names; sorting gives a stable list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TypeRegistry::RecordNames() const {
  std::vector<std::string> names;
  for (auto& [t, r] : records_) names.push_back(r->name);
  std::sort(names.begin(), names.end());
  return names;
}

TypeInfo* TypeRegistry::AddType(std::string name, std::type_index type) {
  // Repeating the same name and type is harmless and returns nullptr. Both conflict checks come
  // before the first change, so a throw leaves the registry as it was.
  if (auto it = byName_.find(name); it != byName_.end()) {
    if (it->second->type == type) return nullptr;
    throw std::logic_error("TypeRegistry: two classes are registered as \"" + name + "\"");
  }
  if (byType_.count(type))
    throw std::logic_error("TypeRegistry: a class is registered under two names, the second \"" + name + "\"");
  ++generation_;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  // Taken before the insertion, so classes are numbered from 0 in order of registration.
  info->index = byName_.size();
  TypeInfo* ref = info.get();
  byType_[type] = ref;
  byTypeName_.emplace(type.name(), ref);
  const auto slot = byName_.emplace(std::move(name), std::move(info)).first;
  // The key comes from the stored entry because name has been moved from by now.
  byNameHashed_.emplace(slot->first, ref);
  return ref;
}

EnumInfo* TypeRegistry::AddEnum(std::string name, std::type_index type) {
  // Indexing creates an empty slot for a new type. Only the type is compared, so registering it
  // again under another name keeps the first name.
  auto& slot = enums_[type];
  if (slot) return nullptr;
  ++generation_;
  slot = std::make_unique<EnumInfo>();
  slot->name = std::move(name);
  enumsByTypeName_.emplace(type.name(), slot.get());
  return slot.get();
}

RecordInfo* TypeRegistry::AddRecord(std::string name, std::type_index type) {
  auto& slot = records_[type];
  if (slot) return nullptr;
  ++generation_;
  slot = std::make_unique<RecordInfo>();
  slot->name = std::move(name);
  recordsByTypeName_.emplace(type.name(), slot.get());
  return slot.get();
}

}  // namespace platform
