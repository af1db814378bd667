// libFuzzer target: scene text through the loader, against the real content folder (templates,
// assets). Built only with -DDOORSTEP_FUZZ=ON under clang; see the README.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/AllTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app::RegisterAllTypes();
  platform::Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto plan = platform::SceneLoader::PrepareText(std::string_view(reinterpret_cast<const char*>(data), size),
                                                 "fuzz.json", error);
  // A refusal is one non-empty line.
  if (!plan) {
    if (error.empty()) __builtin_trap();
    for (unsigned char c : error)
      if (c < 0x20 || c == 0x7f) __builtin_trap();
  }
  return 0;
}
