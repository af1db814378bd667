#include "platform/scene/ComponentProbes.h"

namespace platform {

ComponentProbes::ComponentProbes(const std::vector<ObjectSpec>& objects) {
  std::size_t total = 0;
  for (const ObjectSpec& o : objects) total += o.components.size();
  all_.reserve(total);
  first_.reserve(objects.size() + 1);
  for (const ObjectSpec& o : objects) {
    first_.push_back(static_cast<std::uint32_t>(all_.size()));
    for (const ComponentSpec& c : o.components) all_.push_back(c.type->create());
  }
  first_.push_back(static_cast<std::uint32_t>(all_.size()));
}

}  // namespace platform
