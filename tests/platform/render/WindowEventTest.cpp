/*
 * Feeds made-up SDL events through the window's event pump and checks what they change: the stats
 * overlay, the input state, the UI screen size and the paused flag. The events go on SDL's own
 * queue; window->PumpEvents() takes them from there and returns false once a quit event is among
 * them. Input state and the paused flag are read only after an engine frame has followed the pump,
 * so the order is push, pump, frame, check.
 */
#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Screen.h"
#include "tests/platform/render/RenderFixture.h"

using namespace platform;
using render_test::RenderFixture;

namespace {

class WindowEvents : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (!window) return;
    engine->AddSystem(std::make_unique<InputSystem>());
    // Pumping first moves what the system still holds into SDL's queue, so the flush drops that
    // too; a leftover focus or size event would otherwise mix with the pushed ones.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  static void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  static void PushMouseButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
};

}  // namespace

TEST_F(WindowEvents, F3TogglesTheOverlayAndQuitEndsTheLoop) {
  EXPECT_FALSE(window->showStats());
  PushKey(SDLK_F3, true);
  EXPECT_TRUE(window->PumpEvents());
  EXPECT_TRUE(window->showStats());
  // The release must not toggle: if it counted as well, the overlay would go off and on again and
  // still show after this pump.
  PushKey(SDLK_F3, false);
  PushKey(SDLK_F3, true);
  EXPECT_TRUE(window->PumpEvents());
  EXPECT_FALSE(window->showStats());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->PumpEvents());
}

TEST_F(WindowEvents, KeysAndClicksReachTheInputSystemWithTheYAxisUp) {
  PushKey(SDLK_SPACE, true);
  PushMouseButton(30, 40, true);
  ASSERT_TRUE(window->PumpEvents());
  engine->Frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // SDL counts rows from the top; the UI and input count from the bottom.
  EXPECT_EQ(Input::mousePosition(), Vector2(30, kHeight - 40));
}

TEST_F(WindowEvents, ResizingTheWindowResizesTheUiScreen) {
  DrawFrame();
  EXPECT_EQ(Screen::width(), kWidth);
  EXPECT_EQ(Screen::height(), kHeight);
  window->SetSize(400, 300);
  window->PumpEvents();
  const FrameImage f = DrawFrame();
  EXPECT_EQ(Screen::width(), 400);
  EXPECT_EQ(Screen::height(), 300);
  EXPECT_EQ(f.width, 400) << "the frame target follows";
}

TEST_F(WindowEvents, MinimisingOrLosingTheFocusSendsTheApplicationToTheBackground) {
  auto* input = engine->GetSystem<InputSystem>();
  const auto push = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  };
  // The steps share one window and one engine, so each pausing event is followed by the one that
  // undoes it. Without that, the second pause would pass even if its event did nothing.
  const struct {
    Uint8 event;
    bool paused;
  } steps[] = {{SDL_WINDOWEVENT_MINIMIZED, true},
               {SDL_WINDOWEVENT_RESTORED, false},
               {SDL_WINDOWEVENT_FOCUS_LOST, true},
               {SDL_WINDOWEVENT_FOCUS_GAINED, false}};
  for (const auto& s : steps) {
    push(s.event);
    ASSERT_TRUE(window->PumpEvents());
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(input->applicationPaused(), s.paused) << static_cast<int>(s.event);
  }
}
