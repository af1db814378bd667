#include "platform/scene/CheckedFields.h"

#include <unordered_map>

namespace platform {

const CheckedFields& CheckedFields::Of(const TypeInfo& type) {
  thread_local std::unordered_map<const TypeInfo*, CheckedFields> known;
  thread_local std::size_t generation = 0;
  const TypeRegistry& registry = TypeRegistry::Instance();
  if (generation != registry.generation()) {
    known.clear();
    generation = registry.generation();
  }
  auto [entry, fresh] = known.try_emplace(&type);
  if (!fresh) return entry->second;
  CheckedFields& facts = entry->second;
  for (const FieldInfo* field : type.AllFields()) {
    if (field->range) facts.ranged.push_back(field);
    if (field->required || field->targetNeeds) facts.marked.push_back(field);
  }
  for (const TypeInfo* t = &type; t && !facts.onePerObject; t = t->base ? registry.Find(*t->base) : nullptr)
    if (t->onePerObject) facts.onePerObject = t;
  return facts;
}

}  // namespace platform
