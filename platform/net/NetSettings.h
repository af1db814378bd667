#pragma once
// The limits every download keeps to, from the settings resource "Net" (content/resources/Net.json).
#include <string>

namespace platform {

struct NetSettings {
  /// Seconds to set up a connection (the name lookup and TLS included).
  float connectSeconds = 5.0f;
  /// Seconds a whole text download may take, its redirects included.
  float textSeconds = 15.0f;
  /// The same for an image.
  float imageSeconds = 30.0f;
  /// A transfer slower than this many bytes per second for lowSpeedSeconds is given up.
  int lowSpeedBytesPerSecond = 256;
  int lowSpeedSeconds = 5;
  /// Largest reply of each kind; a bigger one fails (chunked replies included).
  int maxTextBytes = 256 * 1024;
  int maxImageBytes = 1024 * 1024;
  /// Redirects the layer follows for one request, each checked like the first link.
  int maxRedirects = 3;
  /// Largest side of an image, read from its header before it is decoded.
  int maxImageSide = 512;

  /// Empty when every value is usable; otherwise what is wrong with the first one that is not.
  std::string Check() const;
  /// Net.json when the content holds one; the defaults above when it does not, or (after one
  /// line) when it is malformed or out of range.
  static NetSettings Load();
};

}  // namespace platform
