/*
 * Pins the key codes and the ways into them: from SDL key codes, from names, from plain numbers
 * and through the enum registry. Each lookup is checked with keys it must find and with input it
 * must turn down, as None for SDL keys and as an empty result elsewhere.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/core/Reflection.h"
#include "platform/input/InputTypes.h"
#include "platform/input/KeyCode.h"

namespace platform {
namespace {

// Input scripts may give a key by number, such as 304 for LeftShift, so renumbering an enumerator
// would change what existing scripts press. Letters have the codes of lower-case ASCII.
TEST(KeyCode, NumbersTheGameUses) {
  EXPECT_EQ(static_cast<int>(KeyCode::Space), 32);
  EXPECT_EQ(static_cast<int>(KeyCode::Tab), 9);
  EXPECT_EQ(static_cast<int>(KeyCode::LeftShift), 304);
  EXPECT_EQ(static_cast<int>(KeyCode::A), 97);
  EXPECT_EQ(static_cast<int>(KeyCode::Z), 122);
  EXPECT_EQ(static_cast<int>(KeyCode::UpArrow), 273);
  EXPECT_EQ(static_cast<int>(KeyCode::LeftArrow), 276);
  EXPECT_EQ(static_cast<int>(KeyCode::F1), 282);
  EXPECT_EQ(static_cast<int>(KeyCode::JoystickButton19), 349);
}

// SDL gives keys without a character, such as arrows and function keys, codes built from scancodes
// with a high bit set, so a plain cast would not do. A key with no counterpart becomes None.
TEST(KeyCode, FromSdl) {
  const struct {
    int sdl;
    KeyCode key;
  } cases[] = {
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_TAB, KeyCode::Tab},
      {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_LCTRL, KeyCode::LeftControl},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_a, KeyCode::A},
      {SDLK_w, KeyCode::W},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},
      {SDLK_UP, KeyCode::UpArrow},
      {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},
      {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},
      {SDLK_KP_5, KeyCode::Keypad5},
      {SDLK_DELETE, KeyCode::Delete},
      {SDLK_VOLUMEUP, KeyCode::None},
      {0, KeyCode::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.key) << "SDL key " << c.sdl;
}

// A key answers to its enumerator name and to a spaced or short lower-case name. The match is on
// the whole name: "shift" does not pick a side, and "spacebar" is not taken for its first five
// letters.
TEST(KeyCode, ByName) {
  const struct {
    const char* name;
    std::optional<KeyCode> key;
  } cases[] = {
      {"space", KeyCode::Space},
      {"Space", KeyCode::Space},
      {"left shift", KeyCode::LeftShift},
      {"LeftShift", KeyCode::LeftShift},
      {"up", KeyCode::UpArrow},
      {"UpArrow", KeyCode::UpArrow},
      {"a", KeyCode::A},
      {"W", KeyCode::W},
      {"1", KeyCode::Alpha1},
      {"Alpha1", KeyCode::Alpha1},
      {"tab", KeyCode::Tab},
      {"escape", KeyCode::Escape},
      {"", std::nullopt},
      {"shift", std::nullopt},
      {"spacebar", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << '"' << c.name << '"';
}

TEST(KeyCode, ByNumberOnlyKnownCodes) {
  EXPECT_EQ(KeyCodeFromNumber(32), KeyCode::Space);
  EXPECT_EQ(KeyCodeFromNumber(304), KeyCode::LeftShift);
  // 200 lies between known codes, in the gap from Z at 122 to UpArrow at 273, so a check of the
  // lowest and highest code would not be enough.
  EXPECT_EQ(KeyCodeFromNumber(200), std::nullopt);
  EXPECT_EQ(KeyCodeFromNumber(-1), std::nullopt);
  EXPECT_EQ(KeyCodeFromNumber(100000), std::nullopt);
  // Gives the enumerator's spelling, which KeyCodeFromName accepts, so this name can be turned
  // back into its key.
  EXPECT_EQ(KeyCodeName(KeyCode::LeftShift), "LeftShift");
}

}  // namespace
}  // namespace platform

TEST(KeyCode, SceneFilesNameKeysByTheirEnumeratorNames) {
  // Called here so that the lookup below does not depend on another test having registered the
  // types.
  platform::RegisterInputTypes();
  const platform::EnumInfo* names = platform::TypeRegistry::Instance().FindEnum(typeid(platform::KeyCode));
  // Stops the test here, as the pointer is used on the following lines.
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->ValueOf("LeftShift"), 304);
  EXPECT_EQ(names->ValueOf("Space"), 32);
  EXPECT_EQ(names->ValueOf("C"), 99);
  // An unknown name gives an empty result, not a number that could pass for a key.
  EXPECT_FALSE(names->ValueOf("NoSuchKey"));
}
