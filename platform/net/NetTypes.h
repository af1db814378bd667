#pragma once
// Registers the net layer's settings record.

namespace platform {

void RegisterNetTypes();

}  // namespace platform
