/*
 * Forwards a component's transform, name and tag queries to its object through an unchecked
 * gameObject_ pointer, which must be set before any of them is called.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace platform {

Component::~Component() = default;
Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

}  // namespace platform
