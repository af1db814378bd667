#include "platform/audio/AlsaErrors.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// ALSA 1.2.8's error.h declares snd_lib_error_set_local after its extern "C" block closes.
extern "C" {
#include <alsa/error.h>
}

#include "platform/core/Log.h"

namespace platform::AlsaErrors {
namespace {

void ToDebugLog(const char* file, int line, const char* function, int err, const char* fmt, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, args);
  std::string out = "ALSA: ";
  out += text;
  if (err != 0) out.append(": ").append(snd_strerror(err));
  out.append(" (").append(file ? file : "?").append(":").append(std::to_string(line));
  out.append(" ").append(function ? function : "?").append(")");
  Log::Debug(out);
}

}  // namespace

// The thread's own handler rather than the global one: ALSA silences the errors of its device
// listing by swapping in a handler of its own for the time, which a global one would bypass.
void SendToDebugLog() { snd_lib_error_set_local(&ToDebugLog); }

}  // namespace platform::AlsaErrors
