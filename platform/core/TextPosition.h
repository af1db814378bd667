#pragma once
// Where a byte of a text file stands, as error lines name it: 1-based line and column.
#include <cstddef>
#include <string_view>

namespace platform {

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;

  /// The position of text[byte] (of the end when byte is past it).
  static TextPosition Of(std::string_view text, std::size_t byte) {
    TextPosition p;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++p.line;
        p.column = 1;
      } else {
        ++p.column;
      }
    }
    return p;
  }
};

}  // namespace platform
