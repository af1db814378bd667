/*
 * Keeps the application's process-wide settings in one static struct that the static methods read
 * and change. The data folder and the platform are worked out on first use and then kept, so their
 * setters work by clearing or replacing the kept value. A URL to open passes a filter, then goes
 * to the trace, and only then, unless the run is headless, to a child process that a later OpenURL
 * call reaps.
 */
#include "platform/system/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/system/Files.h"
#include "platform/system/Trace.h"

extern char** environ;

namespace platform {
namespace {

struct AppState {
  std::string dataFolderSetting;
  std::string dataFolder;  // resolved and created
  bool dataFolderReady = false;
  std::optional<RuntimePlatform> platform;
  bool headless = false;
  int targetFrameRate = -1;
  std::string opener = "xdg-open";
  std::vector<pid_t> openers;  // children not yet reaped
};

AppState& State() {
  static AppState state;
  return state;
}

std::string DefaultDataFolder() {
  // Only an absolute XDG_DATA_HOME counts; a relative or empty one falls through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/doorstep";
  if (const char* home = std::getenv("HOME"); home && home[0]) return std::string(home) + "/.local/share/doorstep";
  return "./doorstep-data";
}

void ReapOpeners() {
  auto& pids = State().openers;
  // WNOHANG keeps this from blocking: 0 means the child still runs and its pid stays, while a
  // reaped pid or an error (-1) drops it from the list.
  std::erase_if(pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

const std::string& Application::persistentDataPath() {
  AppState& s = State();
  if (!s.dataFolderReady) {
    s.dataFolder = s.dataFolderSetting.empty() ? DefaultDataFolder() : s.dataFolderSetting;
    while (s.dataFolder.size() > 1 && s.dataFolder.back() == '/') s.dataFolder.pop_back();
    std::string error;
    if (!Files::CreateDirectories(s.dataFolder, 0700, &error))
      Log::Error("Application: cannot create the data folder " + s.dataFolder + ": " + error);
    // Set even after a failed creation, so the error is logged once and later calls return the
    // same path without trying again, until SetPersistentDataPath clears the flag.
    s.dataFolderReady = true;
  }
  // The reference is to the kept string, so its text can change at the first call after
  // SetPersistentDataPath.
  return s.dataFolder;
}

void Application::SetPersistentDataPath(std::string folder) {
  State().dataFolderSetting = std::move(folder);
  State().dataFolderReady = false;
}

bool Application::IsOpenableURL(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  std::string_view rest = url.substr(colon + 1);
  if (rest.size() < 3 || rest.substr(0, 2) != "//") return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters reach the opener
  return true;
}

void Application::SetURLOpener(std::string program) { State().opener = std::move(program); }

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Error("OpenURL: refused " + std::string(url) + " (only http, https and market links open)");
    return false;
  }
  Trace::Emit("url", {{"url", url}});
  AppState& s = State();
  if (s.headless) return true;
  ReapOpeners();
  // The copy gives the argument list a writable, null-terminated string, which a string_view does
  // not promise.
  std::string target(url);
  std::vector<char*> argv{s.opener.data(), target.data(), nullptr};
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, s.opener.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    // posix_spawnp returns its error number instead of setting errno, so the text comes from rc.
    Log::Error("OpenURL: cannot run " + s.opener + ": " + std::strerror(rc));
    return true;
  }
  s.openers.push_back(pid);
  return true;
}

RuntimePlatform Application::platform() {
  AppState& s = State();
  if (!s.platform) {
    // Stored before the environment is read, so an unknown value leaves the default in place and
    // is warned about only once.
    s.platform = RuntimePlatform::LinuxPlayer;
    if (const char* env = std::getenv("DOORSTEP_PLATFORM"); env && env[0]) {
      if (auto p = ParseRuntimePlatform(env))
        s.platform = *p;
      else
        Log::Warning(std::string("Application: DOORSTEP_PLATFORM=") + env + " is not android, ios or desktop");
    }
  }
  return *s.platform;
}

void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string_view Application::version() { return DOORSTEP_VERSION; }

bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }

void Application::SetTargetFrameRate(int framesPerSecond) {
  State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}
int Application::targetFrameRate() { return State().targetFrameRate; }

}  // namespace platform
