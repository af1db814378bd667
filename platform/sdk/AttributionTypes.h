#pragma once
// Registers the attribution stand-in's settings record.

namespace platform {

void RegisterAttributionTypes();

}  // namespace platform
