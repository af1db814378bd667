#pragma once
// Whole-file reads and atomic replacement of files (temporary file, flush to disk, rename).
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Files {
 public:
  /// The file's bytes, or nothing when it cannot be read (error gets the reason when given).
  static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr);
  /// Replaces path with bytes so that a reader sees either the old file or the new one, never
  /// a mix, even if the process dies midway. Logs the reason and returns false on failure.
  static bool WriteAtomically(const std::string& path, std::string_view bytes);
  static bool Exists(const std::string& path);
  /// Creates the folder and any missing parents with the given mode; true when it exists after.
  static bool CreateDirectories(const std::string& path, unsigned mode, std::string* error = nullptr);
};

}  // namespace platform
