#pragma once
// The read, not yet built form of a scene or template: objects, components and field values.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Printable.h"
#include "platform/core/Reflection.h"
#include "platform/scene/JsonDocument.h"
#include "platform/scene/PlaceSteps.h"

namespace platform {

/// A place in a content file: one step of a load's steps.
struct SpecLocation {
  PlaceSteps* steps = nullptr;  // kept alive by the plan or the caller
  std::uint32_t step = PlaceSteps::kNone;

  const JsonDocument* doc() const { return steps->Document(step); }
  std::string pointer() const { return steps->Pointer(step); }
  std::string Describe() const { return steps->Describe(step); }
};

/// Thrown inside the loader only; caught where a load starts and turned into one error line.
/// Keys, ids and names come from the file: control characters in them are escaped, so the
/// message stays one line.
struct SceneError : std::runtime_error {
  SceneError(const SpecLocation& where, const std::string& reason)
      : std::runtime_error(Printable(where.Describe() + ": " + reason)) {}
};

/// The place of a key or an element below where; the key must outlive the steps.
inline SpecLocation At(const SpecLocation& where, std::string_view key) {
  return SpecLocation{where.steps, where.steps->Key(where.step, key)};
}
inline SpecLocation At(const SpecLocation& where, std::size_t index) {
  return SpecLocation{where.steps, where.steps->Index(where.step, index)};
}

[[noreturn]] inline void WrongType(const SpecLocation& where, std::string_view expected, const JsonValue& value) {
  throw SceneError(where,
                   "wrong type: expected " + std::string(expected) + ", found " + std::string(JsonKindName(value)));
}

struct FieldAssign {
  const FieldInfo* field = nullptr;
  JsonValue value;
  SpecLocation where;
  const std::string* scope = nullptr;  // prefix that turns the ids written at `where` into scene-wide ids
  std::uint32_t component = 0;         // while reading: the component's place in the order read
};

struct ComponentSpec {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  /// Applied in order, so overrides come last and win (a view of the plan's fields once it is read).
  std::span<const FieldAssign> fields;
  SpecLocation where;
  int object = -1;  // while reading: the object it belongs to
};

struct ParentRef {
  std::string id;  // scene-wide
  SpecLocation where;
  const std::string* scope = nullptr;  // the prefix of id that the file did not write
};

struct ObjectSpec {
  std::string id;  // scene-wide: "house2/door" for the object "door" of the instance "house2"
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position{0.0f};
  Vector3 euler{0.0f};
  Vector3 scale{1.0f};
  int parent = -1;  // index into the plan's objects
  std::unique_ptr<ParentRef> parentRef;
  /// A view of the plan's components once it is read.
  std::span<const ComponentSpec> components;
  std::uint32_t componentsReadFrom = 0;  // while reading: no component of it was read before this one
  SpecLocation where;
};

struct IdAlias {
  std::string id;  // an instance's own id names its template's root object
  int object = -1;
  SpecLocation where;
};

}  // namespace platform
