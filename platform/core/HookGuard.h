#pragma once
// Runs a behaviour's hook so that an exception it throws is logged and the frame goes on.
#include <exception>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

namespace platform {

template <class F>
void GuardHook(const char* hook, Behaviour& b, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string(hook) + " of " + b.name() + " threw: " + e.what());
  } catch (...) {
    Log::Error(std::string(hook) + " of " + b.name() + " threw an unknown exception");
  }
}

}  // namespace platform
