#include "platform/scene/ComponentProbes.h"

#include <new>

namespace platform {
namespace {

// Enough for every component class; one that asks for more is made alone.
constexpr std::size_t kBlockAlign = 64;

std::size_t Aligned(std::size_t at, std::size_t align) { return (at + align - 1) / align * align; }

bool InBlock(const TypeInfo& type) { return type.construct && type.align <= kBlockAlign; }

ComponentProbes::Block& SpareProbeBlock() {
  thread_local ComponentProbes::Block spare;
  return spare;
}

}  // namespace

void ComponentProbes::Release::operator()(Component* c) const {
  if (alone)
    delete c;
  else
    c->~Component();
}

void ComponentProbes::Block::Free::operator()(std::byte* p) const {
  ::operator delete (p, std::align_val_t{kBlockAlign});
}

ComponentProbes::ComponentProbes(const std::vector<ObjectSpec>& objects) {
  std::size_t total = 0, bytes = 0;
  for (const ObjectSpec& o : objects)
    for (const ComponentSpec& c : o.components) {
      ++total;
      if (InBlock(*c.type)) bytes = Aligned(bytes, c.type->align) + c.type->size;
    }
  // The block of the thread's last load, when it is large enough (taken, so that a load made
  // while this one is checked gets its own).
  if (Block& spare = SpareProbeBlock(); spare.size >= bytes) std::swap(block_, spare);
  if (block_.size < bytes) {
    block_.bytes.reset(static_cast<std::byte*>(::operator new (bytes, std::align_val_t{kBlockAlign})));
    block_.size = bytes;
  }
  all_.reserve(total);
  first_.reserve(objects.size() + 1);
  std::size_t at = 0;
  for (const ObjectSpec& o : objects) {
    first_.push_back(static_cast<std::uint32_t>(all_.size()));
    for (const ComponentSpec& c : o.components) {
      if (!InBlock(*c.type)) {
        all_.emplace_back(c.type->create().release(), Release{true});
        continue;
      }
      at = Aligned(at, c.type->align);
      all_.emplace_back(c.type->construct(block_.bytes.get() + at), Release{false});
      at += c.type->size;
    }
  }
  first_.push_back(static_cast<std::uint32_t>(all_.size()));
}

ComponentProbes::~ComponentProbes() {
  all_.clear();
  if (Block& spare = SpareProbeBlock(); block_.size > spare.size) std::swap(block_, spare);
}

}  // namespace platform
