#pragma once
// Inside of a ScenePlan, shared by the reader and the builder.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/IdIndex.h"
#include "platform/scene/ScenePlan.h"
#include "platform/scene/SceneSpec.h"

namespace platform {

struct ScenePlan::Data {
  // The large arrays come from the plan destroyed last on this thread and go back to it, so that
  // loading level after level reuses them.
  Data();
  ~Data();
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;

  std::string path;
  std::vector<std::shared_ptr<const JsonDocument>> docs;  // keep the field values alive
  PlaceSteps steps;                                       // where each spec was read
  std::deque<std::string> scopes;                         // the id prefixes of the files read
  std::vector<ObjectSpec> objects;
  // Every object's components and every component's fields, each object's (component's) together
  // once the plan is read; read in file order, where an instance adds to its template's objects.
  std::vector<ComponentSpec> components;
  std::vector<FieldAssign> fields;
  std::vector<IdAlias> aliases;
  // Scene-wide id -> object; the keys view the ids of `objects` and `aliases`, which stay put
  // once the plan is read.
  IdIndex ids;
  std::vector<int> order;  // creation order: parents before children
};

}  // namespace platform
