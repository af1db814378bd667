#pragma once
// Text through SDL2_ttf: one cached texture per (string, pixel size, wrap width), dropped when unused.
#include <map>
#include <string>
#include <tuple>

#include "platform/render/gl/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::gl {

class TextCache {
 public:
  /// Horizontal alignment of wrapped lines.
  enum class Align { Left = 0, Center = 1, Right = 2 };

  explicit TextCache(std::string fontPath);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// Columns of a rendered text that hold ink: from left, width pixels wide.
  struct Ink {
    int left = 0;
    int width = 0;
  };

  /// White text with alpha, wrapped at wrapWidth pixels (0: one line); nullptr when the font is
  /// missing (logged once) or the string is empty. ink, when given, receives where the glyphs are
  /// (a wrapped text's texture is as wide as its wrap width).
  const Texture* Get(const std::string& text, int pixelSize, int wrapWidth, Align align, Ink* ink = nullptr);
  /// Frees textures not used for a while; once per frame.
  void EndFrame();
  void Abandon();
  std::size_t size() const { return entries_.size(); }
  /// Strings rendered by SDL_ttf so far (a cache hit renders nothing).
  long long renders() const { return renders_; }

 private:
  TTF_Font* Font(int pixelSize);
  struct Entry {
    Texture texture;
    Ink ink;
    long long lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, int, int>;
  std::string fontPath_;
  std::map<int, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
  long long frame_ = 0;
  long long renders_ = 0;
  bool ttfReady_ = false;
  bool warned_ = false;
};

}  // namespace platform::gl
