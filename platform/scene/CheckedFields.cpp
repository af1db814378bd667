/*
 * Gathers what the load-time checks need to know of a component class and caches it per thread. Of
 * answers from the cache while it matches the registry's generation; otherwise WorkOut drops
 * outdated entries and fills in the one asked for.
 */
#include "platform/scene/CheckedFields.h"

#include <memory>

namespace platform {
namespace {

// By the class's registration index: a component's facts are asked for several times per load.
struct KnownFacts {
  // Held by pointer, so growing the vector does not move facts that callers still refer to.
  std::vector<std::unique_ptr<CheckedFields>> byType;
  std::size_t generation = 0;
};

KnownFacts& Known() {
  thread_local KnownFacts known;
  return known;
}

[[gnu::noinline]] const CheckedFields& WorkOut(const TypeInfo& type, KnownFacts& known) {
  const TypeRegistry& registry = TypeRegistry::Instance();
  if (known.generation != registry.generation()) {
    // References that Of returned on this thread before the registry changed dangle from here on.
    known.byType.clear();
    known.generation = registry.generation();
  }
  if (type.index >= known.byType.size()) known.byType.resize(type.index + 1);
  std::unique_ptr<CheckedFields>& entry = known.byType[type.index];
  if (entry) return *entry;
  entry = std::make_unique<CheckedFields>();
  CheckedFields& facts = *entry;
  for (const FieldInfo* field : type.AllFields()) {
    if (field->range) facts.ranged.push_back(field);
    if (field->required || field->targetNeeds) facts.marked.push_back(field);
  }
  // Climbs from the class itself towards its root and stops at the nearest class with the rule.
  for (const TypeInfo* t = &type; t && !facts.onePerObject; t = t->base ? registry.Find(*t->base) : nullptr)
    if (t->onePerObject) facts.onePerObject = t;
  return facts;
}

}  // namespace

const CheckedFields& CheckedFields::Of(const TypeInfo& type) {
  KnownFacts& known = Known();
  if (known.generation == TypeRegistry::Instance().generation() && type.index < known.byType.size())
    if (const CheckedFields* facts = known.byType[type.index].get()) return *facts;
  return WorkOut(type, known);
}

}  // namespace platform
