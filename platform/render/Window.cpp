/*
 * Opens an SDL window with an OpenGL 3.3 core context, passes its events to the input system and
 * shows the frames drawn for it. Create fills a State step by step and wraps it in a Window once
 * the context works. A frame runs from BeginFrame, which sizes and binds a separate frame target,
 * through the drawing to Present, which copies that target to the window and swaps; PaceTo then
 * waits, counting from that swap. Drawing sizes are in drawable pixels, which can differ from the
 * window's own units on dense displays.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/gl/FrameTarget.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Sprite.h"

namespace platform {

// Owns the SDL window and the context. Create can return early at any step after making it, and
// the destructor then releases just what was made.
struct Window::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<gl::FrameTarget> target = std::make_unique<gl::FrameTarget>();
  // The char's value is not used. Others hold weak pointers to it, which expire together with this
  // state.
  std::shared_ptr<char> contextAlive = std::make_shared<char>(0);
  int samples = 4;
  bool quit = false;
  bool showStats = false;
  bool fullscreen = false;
  long long presented = 0;
  // In ticks of SDL's performance counter, not milliseconds.
  Uint64 lastPresent = 0;
  float frameTime = 1.0f / 60.0f;

  ~State() {
    if (context) {
      // The order matters: the frame target frees its GL objects while the context is current,
      // then the context goes, and the window it was made for goes last.
      SDL_GL_MakeCurrent(window, context);
      target.reset();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    // Video stays initialised (the GL library is held for the process); audio and controllers
    // belong to other modules.
  }
};

namespace {

// The size to open: as asked, or shrunk to fit the display; false when it must be refused.
bool FitToDisplay(const WindowSettings& settings, int& width, int& height, std::string& error) {
  SDL_DisplayMode display{};
  // A hidden or fullscreen window is not checked, and when the size of display 0 cannot be read
  // the requested size stands.
  if (!settings.visible || settings.fullscreen || SDL_GetDesktopDisplayMode(0, &display) != 0 || display.w <= 0 ||
      display.h <= 0 || (width <= display.w && height <= display.h))
    return true;
  const std::string sizes = std::to_string(width) + "x" + std::to_string(height) + " is larger than the display (" +
                            std::to_string(display.w) + "x" + std::to_string(display.h) + ")";
  if (!settings.shrinkToDisplay) {
    error = "the window size " + sizes;
    return false;
  }
  // The smaller ratio fits both sides and keeps the shape: 2560x1440 on a 1920x1200 display gives
  // 0.75 and 0.83, so it opens at 1920x1080.
  const double scale = std::min(static_cast<double>(display.w) / width, static_cast<double>(display.h) / height);
  width = std::max(static_cast<int>(width * scale), 16);
  height = std::max(static_cast<int>(height * scale), 16);
  Log::Info("render: the window size " + sizes + "; opening it at " + std::to_string(width) + "x" +
            std::to_string(height));
  return true;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error, WindowFailure* failure) {
  // Every refusal below goes through here, so the message and the optional failure code are set
  // together.
  const auto fail = [&](WindowFailure why, std::string reason) -> std::unique_ptr<Window> {
    error = std::move(reason);
    if (failure) *failure = why;
    return nullptr;
  };
  if (failure) *failure = WindowFailure::None;
  // What draws needs the pixels of the images it shows: they are decoded as they are loaded.
  Sprite::UseDecoder(&Sprite::Decode, &Sprite::PrepareImageLibrary, &Sprite::EndImageLibraryThread);
  // Without any display SDL's drivers probe Wayland and print their own complaints; a player
  // should read one line from us instead.
  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // A set SDL_VIDEODRIVER means a driver was chosen on purpose, so SDL gets to try it even without
  // a display variable.
  if (settings.visible && !hasDisplay && !std::getenv("SDL_VIDEODRIVER"))
    return fail(WindowFailure::NoDisplay, "no display: run with --headless, or under xvfb-run");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(WindowFailure::NoDisplay,
                "no display: run with --headless, or under xvfb-run (" + std::string(SDL_GetError()) + ")");
  // Controllers are optional: without the subsystem the keyboard and touch still work.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Info(std::string("render: no game controller support: ") + SDL_GetError());
  // Without a display SDL may fall back to its offscreen driver: fine for hidden windows (tests),
  // but a player asking for a window must hear that there is none.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (settings.visible && (driver == "offscreen" || driver == "dummy"))
    return fail(WindowFailure::NoDisplay, "no display: run with --headless, or under xvfb-run");
  // Sides below 16, zero and negative ones included, are raised to 16, which also keeps the
  // divisions in FitToDisplay away from zero.
  int width = std::max(settings.width, 16);
  int height = std::max(settings.height, 16);
  if (std::string tooLarge; !FitToDisplay(settings, width, height, tooLarge))
    return fail(WindowFailure::LargerThanDisplay, tooLarge);
  // The GL driver stays loaded for the life of the process: Mesa's modules leak what they
  // allocated when unloaded, and reopening a window is quicker without reloading them.
  static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  // The load is tried once per process and its result kept, so after a failure later calls are
  // refused here too.
  if (!glLoaded) return fail(WindowFailure::NoOpenGL, "no OpenGL library: " + std::string(SDL_GetError()));
  auto state = std::make_unique<State>();
  // Only the version and profile: unusual framebuffer attributes fail under Xvfb.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // With high DPI allowed, the drawable can have more pixels than the size asked for, so the code
  // measures it instead of reusing width and height.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  state->window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!state->window)
    return fail(WindowFailure::NoDisplay,
                "no window: " + std::string(SDL_GetError()) + " (run with --headless, or under xvfb-run)");
  state->context = SDL_GL_CreateContext(state->window);
  if (!state->context)
    return fail(WindowFailure::NoOpenGL, "no OpenGL 3.3 core context: " + std::string(SDL_GetError()));
  SDL_GL_MakeCurrent(state->window, state->context);
  // Epoxy reports ten times the major version plus the minor, so 3.3 is 33 and 31 prints as 3.1.
  // It asks the current context, hence the call after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33)
    return fail(WindowFailure::NoOpenGL, "no OpenGL 3.3: the driver offers " + std::to_string(epoxy_gl_version() / 10) +
                                             "." + std::to_string(epoxy_gl_version() % 10));
  // Missing vsync is no reason to fail; it is logged when it was asked for, and PaceTo can still
  // limit the rate.
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
    Log::Info("render: vsync is not available; frames are not paced by the display");
  state->samples = settings.msaaSamples;
  state->fullscreen = settings.fullscreen;
  state->lastPresent = SDL_GetPerformanceCounter();
  Log::Info(std::string("render: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + driver + " video)");
  auto window = std::unique_ptr<Window>(new Window(std::move(state)));
  // Gives Screen the real drawable size before the first frame, so code that reads it early does
  // not see an old one.
  window->UpdateScreenSize();
  return window;
}

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where State is a complete type, as its unique_ptr needs.
Window::~Window() = default;

namespace {

// Window points to frame pixels, origin bottom-left (SDL's origin is top-left).
Vector2 ToScreen(SDL_Window* window, float x, float y) {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  // For an 800x600 window with a 1600x1200 drawable both scales are 2, so the point (100, 50)
  // becomes (200, 1100).
  const float sx = static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
  return {x * sx, static_cast<float>(ph) - y * sy};
}

void Forward(SDL_Window* window, const SDL_Event& e, InputSystem& input) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats are dropped, so a held key arrives as one press and one release.
      if (!e.key.repeat) input.FeedSdlKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as touches
      const Vector2 p = ToScreen(window, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // A movement must not pick up the flipped origin, so the converted zero point is subtracted.
      // At scale 2, moving 10 down gives 1180 - 1200 = -20 in a 1200 pixel high frame.
      const Vector2 o = ToScreen(window, 0, 0),
                    d = ToScreen(window, static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      input.FeedMouseMotion(p.x, p.y, d.x - o.x, d.y - o.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      // Buttons other than left, right and middle are ignored.
      if (button < 0) break;
      const Vector2 p = ToScreen(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input.FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
      break;
    }
    case SDL_MOUSEWHEEL: input.FeedMouseWheel(e.wheel.preciseY); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int pw = 1, ph = 1;
      SDL_GL_GetDrawableSize(window, &pw, &ph);
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      // SDL gives finger positions as shares of the window from 0 to 1, so they are scaled by the
      // drawable size directly. A finger a quarter of the way down a 1200 pixel frame lands at y =
      // 900.
      input.FeedTouch(static_cast<int>(e.tfinger.fingerId), phase, e.tfinger.x * static_cast<float>(pw),
                      (1.0f - e.tfinger.y) * static_cast<float>(ph));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends a controller's axis and button events once it is opened. The handle is not
      // stored, since the removal below finds it again.
      if (SDL_GameControllerOpen(e.cdevice.which)) input.FeedControllerConnected(true);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is an instance id, while in the added event it is a device index, so the two
      // cannot be swapped.
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(c);
      input.FeedControllerConnected(false);
      break;
    case SDL_CONTROLLERAXISMOTION: input.FeedSdlControllerAxis(e.caxis.axis, e.caxis.value); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      input.FeedSdlControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default: break;
  }
}

}  // namespace

bool Window::PumpEvents() {
  // Without an engine or an input system the queue is still emptied, and closing, resizing and the
  // function keys keep working.
  InputSystem* input = Engine::Exists() ? Engine::Current().GetSystem<InputSystem>() : nullptr;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: state_->quit = true; break;
      case SDL_WINDOWEVENT:
        // The quit flag is not cleared again, so once it is set every later call returns false.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) state_->quit = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        // What a phone reports as going to the background and coming back.
        if (input && (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
          input->FeedApplicationPause(true);
        if (input && (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
          input->FeedApplicationPause(false);
        break;
      case SDL_KEYDOWN:
        // Stops a held F11 or F3 from toggling over and over. The break leaves just this switch;
        // the event still reaches Forward, which drops repeats itself.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!state_->fullscreen);
        if (e.key.keysym.sym == SDLK_F3) state_->showStats = !state_->showStats;
        break;
      default: break;
    }
    // The window reacts first and the input system gets the same event afterwards, so F11 and F3
    // arrive there as well.
    if (input) Forward(state_->window, e, *input);
  }
  return !state_->quit;
}

void Window::UpdateScreenSize() {
  const int w = pixelWidth(), h = pixelHeight();
  // Setting the size resets the safe area, so only on a real change.
  if (w != Screen::width() || h != Screen::height()) Screen::SetSize(w, h);
}

void Window::BeginFrame() {
  // Catches a size change that no event has reported yet, before the target is fitted to it.
  UpdateScreenSize();
  std::string error;
  if (!state_->target->Ensure(pixelWidth(), pixelHeight(), state_->samples, error)) {
    // Fall back to no multisampling once rather than failing every frame.
    Log::Warning(error + "; trying without multisampling");
    // Stored in the state, so later frames ask for one sample straight away and the warning is not
    // repeated for this cause.
    state_->samples = 1;
    state_->target->Ensure(pixelWidth(), pixelHeight(), 1, error);
  }
  state_->target->BindForDrawing();
  state_->target->MarkDrawn();
}

void Window::Present() {
  state_->target->BlitToScreen(pixelWidth(), pixelHeight());
  SDL_GL_SwapWindow(state_->window);
  ++state_->presented;
  const Uint64 now = SDL_GetPerformanceCounter();
  // The first frame has no earlier swap to measure from, so frameTime keeps its starting 1/60 of a
  // second.
  if (state_->presented > 1)
    state_->frameTime = static_cast<float>(static_cast<double>(now - state_->lastPresent) /
                                           static_cast<double>(SDL_GetPerformanceFrequency()));
  state_->lastPresent = now;
}

void Window::PaceTo(int framesPerSecond) {
  // A rate of zero or less means no limit, and before the first Present there is no swap to count
  // from.
  if (framesPerSecond <= 0 || state_->presented == 0) return;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - state_->lastPresent) / frequency;
  const double wait = 1.0 / framesPerSecond - elapsed;
  // Cut to whole milliseconds, so it asks for slightly too little rather than too much: at 50
  // frames per second with 12.4 ms gone, 7.6 ms are left and 7 are requested.
  if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) {
  // A width of zero means the target has no size yet, so there are no pixels to save.
  if (state_->target->width() == 0) {
    error = path + ": nothing has been drawn yet";
    return false;
  }
  FrameImage frame = ReadFrame();
  // The surface borrows the pixels in frame.rgb instead of copying them, so frame must outlive it;
  // SDL_FreeSurface leaves them alone. The rows are packed, three bytes a pixel with no padding.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgb.data(), frame.width, frame.height, 24,
                                                            frame.width * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    error = path + ": " + SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) error = path + ": cannot write the PNG (" + std::string(IMG_GetError()) + ")";
  SDL_FreeSurface(surface);
  return ok;
}

FrameImage Window::ReadFrame() {
  FrameImage frame;
  frame.rgb = state_->target->ReadRgb();
  // The size comes from the target and not the window, so it matches the pixels even if the window
  // was resized since they were drawn.
  frame.width = state_->target->width();
  frame.height = state_->target->height();
  return frame;
}

int Window::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(state_->window, &w, &h);
  return w;
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(state_->window, &w, &h);
  return h;
}

float Window::frameTime() const { return state_->frameTime; }
bool Window::showStats() const { return state_->showStats; }
bool Window::fullscreen() const { return state_->fullscreen; }
long long Window::presentedFrames() const { return state_->presented; }
std::weak_ptr<void> Window::contextAlive() const { return state_->contextAlive; }

void Window::SetFullscreen(bool fullscreen) {
  // Desktop fullscreen keeps the display's own mode. The flag changes only when SDL agrees, so the
  // next F11 toggles from the real state.
  if (SDL_SetWindowFullscreen(state_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    state_->fullscreen = fullscreen;
  else
    Log::Warning(std::string("render: cannot switch fullscreen: ") + SDL_GetError());
}

void Window::SetSize(int width, int height) {
  // Takes window units, not pixels. Screen learns the new size from the resize event or the next
  // BeginFrame.
  SDL_SetWindowSize(state_->window, std::max(width, 16), std::max(height, 16));
}

}  // namespace platform
