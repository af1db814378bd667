#pragma once
// ALSA prints its own errors straight to stderr (nine lines on a machine without a sound card,
// before SDL says it found no device): this sends them to the debug log instead, which the trace
// keeps and the console drops, so a window run without sound says so in one line.

namespace platform::AlsaErrors {

/// For ALSA calls on this thread (where the audio device is opened); safe to call again. It
/// reaches SDL's ALSA too, since both share one libasound.
void SendToDebugLog();

}  // namespace platform::AlsaErrors
