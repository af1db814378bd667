#pragma once
// GET of text and images from game code, through the net layer of the run.
#include <string>

#include "platform/net/HttpRequest.h"

namespace platform {

class Http {
 public:
  /// A text download; without a net layer in the run it is done at once, with an error.
  static HttpRequest GetText(std::string url);
  /// A PNG download, decoded off the main thread.
  static HttpRequest GetImage(std::string url);
};

}  // namespace platform
