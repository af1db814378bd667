#pragma once
// The running application: its data folder, URL opening, platform, version and headless flag.
#include <string>
#include <string_view>

#include "platform/system/RuntimePlatform.h"

namespace platform {

class Application {
 public:
  /// The private folder for files that outlive a run: --data-dir, else $XDG_DATA_HOME/doorstep,
  /// else ~/.local/share/doorstep. Created (mode 0700) on first use.
  static const std::string& persistentDataPath();
  /// Points the data folder elsewhere (empty: back to the default); created on next use.
  static void SetPersistentDataPath(std::string folder);

  /// Opens an http, https or store ("market") URL in the desktop's opener, as one argument and
  /// without a shell. Anything else is refused with a log line. Headless runs open nothing. Every
  /// accepted URL is written to the trace as {"event":"url","url":...}. True when accepted.
  static bool OpenURL(std::string_view url);
  /// Whether OpenURL would accept the URL.
  static bool IsOpenableURL(std::string_view url);
  /// The program OpenURL runs (default "xdg-open", looked up in PATH); tests point it elsewhere.
  static void SetURLOpener(std::string program);

  /// LinuxPlayer unless told otherwise (SetPlatform, or DOORSTEP_PLATFORM=android|ios|desktop).
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool isMobilePlatform();
  static std::string_view version();

  static bool isHeadless();
  static void SetHeadless(bool headless);

  /// Frames per second the window loop aims for; -1 (the default) runs as the display paces it.
  /// Headless runs keep their fixed frame time and ignore it.
  static void SetTargetFrameRate(int framesPerSecond);
  static int targetFrameRate();
};

}  // namespace platform
