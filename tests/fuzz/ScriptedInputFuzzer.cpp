// libFuzzer target: scripted-input text through the reader. Built only with -DDOORSTEP_FUZZ=ON
// under clang; see the README.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto script =
      platform::ScriptedInput::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.jsonl", error);
  // A refusal is one non-empty line.
  if (!script) {
    if (error.empty()) __builtin_trap();
    for (unsigned char c : error)
      if (c < 0x20 || c == 0x7f) __builtin_trap();
  }
  return 0;
}
