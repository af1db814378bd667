#include "platform/scene/CheckedFields.h"

#include <memory>

namespace platform {

const CheckedFields& CheckedFields::Of(const TypeInfo& type) {
  // By the class's registration index: a component's facts are asked for several times per load.
  thread_local std::vector<std::unique_ptr<CheckedFields>> known;
  thread_local std::size_t generation = 0;
  const TypeRegistry& registry = TypeRegistry::Instance();
  if (generation != registry.generation()) {
    known.clear();
    generation = registry.generation();
  }
  if (type.index >= known.size()) known.resize(type.index + 1);
  std::unique_ptr<CheckedFields>& entry = known[type.index];
  if (entry) return *entry;
  entry = std::make_unique<CheckedFields>();
  CheckedFields& facts = *entry;
  for (const FieldInfo* field : type.AllFields()) {
    if (field->range) facts.ranged.push_back(field);
    if (field->required || field->targetNeeds) facts.marked.push_back(field);
  }
  for (const TypeInfo* t = &type; t && !facts.onePerObject; t = t->base ? registry.Find(*t->base) : nullptr)
    if (t->onePerObject) facts.onePerObject = t;
  return facts;
}

}  // namespace platform
