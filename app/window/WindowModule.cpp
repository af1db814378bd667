// The entry point of the window module (libdoorstep_window.so): the game loads it when it opens
// a window, and finds every engine symbol it needs in the program itself.
#include "platform/render/WindowBackend.h"

extern "C" __attribute__((visibility("default"))) const platform::WindowBackend* DoorstepWindowBackend() {
  return &platform::LinkedWindowBackend();
}
