#include "platform/net/NetModule.h"

#include "platform/system/Module.h"

// Defined where the module's code is linked into the program itself (tests and benchmarks);
// absent in the game, which loads the module.
extern "C" const platform::NetModule* DoorstepNetModule() __attribute__((weak));

namespace platform {

const NetModule* NetModule::Get(std::string& error) {
  if (DoorstepNetModule) return DoorstepNetModule();
  struct Loaded {
    const NetModule* module = nullptr;
    std::string error;
  };
  static const Loaded loaded = [] {
    Loaded l;
    using Entry = const NetModule* (*)();
    if (auto entry = reinterpret_cast<Entry>(Module::Find(kModuleName, kEntryPoint, l.error))) l.module = entry();
    return l;
  }();
  if (!loaded.module) error = loaded.error;
  return loaded.module;
}

}  // namespace platform
