#pragma once
// Whole-file reads and atomic replacement of files (temporary file, flush to disk, rename).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Files {
 public:
  /// Default cap on what Read accepts; content and input files are far smaller.
  static constexpr std::size_t DefaultMaxBytes = 64u << 20;

  /// The bytes of a regular file of at most maxBytes, or nothing (error gets the reason when
  /// given). A FIFO, a device or a folder is refused without reading, so it can neither block
  /// nor stream for ever.
  static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr,
                                         std::size_t maxBytes = DefaultMaxBytes);
  /// Replaces path with bytes so that a reader sees either the old file or the new one, never
  /// a mix, even if the process dies midway. Logs the reason and returns false on failure.
  static bool WriteAtomically(const std::string& path, std::string_view bytes);
  static bool Exists(const std::string& path);
  /// Creates the folder and any missing parents with the given mode; true when it exists after.
  static bool CreateDirectories(const std::string& path, unsigned mode, std::string* error = nullptr);
};

}  // namespace platform
