#include "platform/scene/PlaceSteps.h"

#include <algorithm>

#include "platform/scene/JsonDocument.h"

namespace platform {

std::uint32_t PlaceSteps::Root(const JsonDocument* doc, std::uint32_t placedAt, std::string_view templateName) {
  steps_.push_back(Step{kNone, placedAt, 0, templateName, doc, Step::Kind::Root});
  return static_cast<std::uint32_t>(steps_.size() - 1);
}

std::uint32_t PlaceSteps::Key(std::uint32_t parent, std::string_view key) {
  steps_.push_back(Step{parent, kNone, 0, key, nullptr, Step::Kind::Key});
  return static_cast<std::uint32_t>(steps_.size() - 1);
}

std::uint32_t PlaceSteps::Index(std::uint32_t parent, std::size_t index) {
  steps_.push_back(Step{parent, kNone, index, {}, nullptr, Step::Kind::Index});
  return static_cast<std::uint32_t>(steps_.size() - 1);
}

const JsonDocument* PlaceSteps::Document(std::uint32_t step) const {
  while (steps_[step].kind != Step::Kind::Root) step = steps_[step].parent;
  return steps_[step].doc;
}

std::string PlaceSteps::Pointer(std::uint32_t step) const {
  std::vector<std::uint32_t> path;
  for (; steps_[step].kind != Step::Kind::Root; step = steps_[step].parent) path.push_back(step);
  std::string out;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Step& s = steps_[*it];
    out += '/';
    if (s.kind == Step::Kind::Index) {
      out += std::to_string(s.index);
      continue;
    }
    for (char c : s.key) {  // RFC 6901 escapes
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
  }
  return out;
}

std::string PlaceSteps::Describe(std::uint32_t step) const {
  const auto rootOf = [&](std::uint32_t at) {
    while (steps_[at].kind != Step::Kind::Root) at = steps_[at].parent;
    return at;
  };
  std::uint32_t root = rootOf(step);
  const std::string pointer = Pointer(step);
  std::string out = steps_[root].doc->path() + " at " + (pointer.empty() ? "/" : pointer);
  // Each template around it, innermost first.
  for (std::uint32_t placed = steps_[root].placedAt; placed != kNone; placed = steps_[root].placedAt) {
    out += " (template " + std::string(steps_[root].key) + " placed at " + Document(placed)->path() + " at " +
           Pointer(placed) + ")";
    root = rootOf(placed);
  }
  return out;
}

}  // namespace platform
