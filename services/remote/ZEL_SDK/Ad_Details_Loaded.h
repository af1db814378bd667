#pragma once
// One icon of the promotion cache: the promoted app's name, its store link and the downloaded image.
#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace ZEL_SDK {

struct Ad_Details_Loaded {
  std::string label;
  /// The app's store link for the platform.
  std::string appURL;
  std::shared_ptr<platform::Sprite> texture;
};

}  // namespace ZEL_SDK
