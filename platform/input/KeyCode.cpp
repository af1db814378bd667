/*
 * Translates keys between their numeric codes, their written names and SDL's keycodes. One table,
 * kNames, holds the codes that exist here with their spellings; lookups by number and by name, the
 * enumeration's registration and the plain-character half of the SDL mapping all read it. SDL's
 * other keys go through an explicit switch. Nothing here keeps changing state, and a key that
 * cannot be matched comes back as None or as an empty optional, depending on the function.
 */
#include "platform/input/KeyCode.h"

#include <SDL_keycode.h>

#include <array>
#include <cctype>
#include <string>

#include "platform/core/Reflect.h"

namespace platform {
namespace {

struct KeyName {
  KeyCode key;
  const char* name;       // enumerator name
  const char* shortName;  // the lower-case name of the engine's key strings, or nullptr
};

// This is also the list of valid codes: KeyCodeFromNumber and the character path of KeyCodeFromSdl
// refuse a number without a row, so a new enumerator needs one here too. Row order matters to
// KeyCodeFromName, which returns the first match. Short names in square brackets keep the keypad
// apart from the main keys: "1" is Alpha1 and "[1]" is Keypad1, while "return" is the main key and
// "enter" the keypad's.
constexpr KeyName kNames[] = {
    {KeyCode::None, "None", nullptr},
    {KeyCode::Backspace, "Backspace", "backspace"},
    {KeyCode::Tab, "Tab", "tab"},
    {KeyCode::Clear, "Clear", "clear"},
    {KeyCode::Return, "Return", "return"},
    {KeyCode::Pause, "Pause", "pause"},
    {KeyCode::Escape, "Escape", "escape"},
    {KeyCode::Space, "Space", "space"},
    {KeyCode::Exclaim, "Exclaim", "!"},
    {KeyCode::DoubleQuote, "DoubleQuote", "\""},
    {KeyCode::Hash, "Hash", "#"},
    {KeyCode::Dollar, "Dollar", "$"},
    {KeyCode::Percent, "Percent", "%"},
    {KeyCode::Ampersand, "Ampersand", "&"},
    {KeyCode::Quote, "Quote", "'"},
    {KeyCode::LeftParen, "LeftParen", "("},
    {KeyCode::RightParen, "RightParen", ")"},
    {KeyCode::Asterisk, "Asterisk", "*"},
    {KeyCode::Plus, "Plus", "+"},
    {KeyCode::Comma, "Comma", ","},
    {KeyCode::Minus, "Minus", "-"},
    {KeyCode::Period, "Period", "."},
    {KeyCode::Slash, "Slash", "/"},
    {KeyCode::Alpha0, "Alpha0", "0"},
    {KeyCode::Alpha1, "Alpha1", "1"},
    {KeyCode::Alpha2, "Alpha2", "2"},
    {KeyCode::Alpha3, "Alpha3", "3"},
    {KeyCode::Alpha4, "Alpha4", "4"},
    {KeyCode::Alpha5, "Alpha5", "5"},
    {KeyCode::Alpha6, "Alpha6", "6"},
    {KeyCode::Alpha7, "Alpha7", "7"},
    {KeyCode::Alpha8, "Alpha8", "8"},
    {KeyCode::Alpha9, "Alpha9", "9"},
    {KeyCode::Colon, "Colon", ":"},
    {KeyCode::Semicolon, "Semicolon", ";"},
    {KeyCode::Less, "Less", "<"},
    {KeyCode::Equals, "Equals", "="},
    {KeyCode::Greater, "Greater", ">"},
    {KeyCode::Question, "Question", "?"},
    {KeyCode::At, "At", "@"},
    {KeyCode::LeftBracket, "LeftBracket", "["},
    {KeyCode::Backslash, "Backslash", "\\"},
    {KeyCode::RightBracket, "RightBracket", "]"},
    {KeyCode::Caret, "Caret", "^"},
    {KeyCode::Underscore, "Underscore", "_"},
    {KeyCode::BackQuote, "BackQuote", "`"},
    {KeyCode::A, "A", "a"},
    {KeyCode::B, "B", "b"},
    {KeyCode::C, "C", "c"},
    {KeyCode::D, "D", "d"},
    {KeyCode::E, "E", "e"},
    {KeyCode::F, "F", "f"},
    {KeyCode::G, "G", "g"},
    {KeyCode::H, "H", "h"},
    {KeyCode::I, "I", "i"},
    {KeyCode::J, "J", "j"},
    {KeyCode::K, "K", "k"},
    {KeyCode::L, "L", "l"},
    {KeyCode::M, "M", "m"},
    {KeyCode::N, "N", "n"},
    {KeyCode::O, "O", "o"},
    {KeyCode::P, "P", "p"},
    {KeyCode::Q, "Q", "q"},
    {KeyCode::R, "R", "r"},
    {KeyCode::S, "S", "s"},
    {KeyCode::T, "T", "t"},
    {KeyCode::U, "U", "u"},
    {KeyCode::V, "V", "v"},
    {KeyCode::W, "W", "w"},
    {KeyCode::X, "X", "x"},
    {KeyCode::Y, "Y", "y"},
    {KeyCode::Z, "Z", "z"},
    {KeyCode::Delete, "Delete", "delete"},
    {KeyCode::Keypad0, "Keypad0", "[0]"},
    {KeyCode::Keypad1, "Keypad1", "[1]"},
    {KeyCode::Keypad2, "Keypad2", "[2]"},
    {KeyCode::Keypad3, "Keypad3", "[3]"},
    {KeyCode::Keypad4, "Keypad4", "[4]"},
    {KeyCode::Keypad5, "Keypad5", "[5]"},
    {KeyCode::Keypad6, "Keypad6", "[6]"},
    {KeyCode::Keypad7, "Keypad7", "[7]"},
    {KeyCode::Keypad8, "Keypad8", "[8]"},
    {KeyCode::Keypad9, "Keypad9", "[9]"},
    {KeyCode::KeypadPeriod, "KeypadPeriod", "[.]"},
    {KeyCode::KeypadDivide, "KeypadDivide", "[/]"},
    {KeyCode::KeypadMultiply, "KeypadMultiply", "[*]"},
    {KeyCode::KeypadMinus, "KeypadMinus", "[-]"},
    {KeyCode::KeypadPlus, "KeypadPlus", "[+]"},
    {KeyCode::KeypadEnter, "KeypadEnter", "enter"},
    {KeyCode::KeypadEquals, "KeypadEquals", "equals"},
    {KeyCode::UpArrow, "UpArrow", "up"},
    {KeyCode::DownArrow, "DownArrow", "down"},
    {KeyCode::RightArrow, "RightArrow", "right"},
    {KeyCode::LeftArrow, "LeftArrow", "left"},
    {KeyCode::Insert, "Insert", "insert"},
    {KeyCode::Home, "Home", "home"},
    {KeyCode::End, "End", "end"},
    {KeyCode::PageUp, "PageUp", "page up"},
    {KeyCode::PageDown, "PageDown", "page down"},
    {KeyCode::F1, "F1", "f1"},
    {KeyCode::F2, "F2", "f2"},
    {KeyCode::F3, "F3", "f3"},
    {KeyCode::F4, "F4", "f4"},
    {KeyCode::F5, "F5", "f5"},
    {KeyCode::F6, "F6", "f6"},
    {KeyCode::F7, "F7", "f7"},
    {KeyCode::F8, "F8", "f8"},
    {KeyCode::F9, "F9", "f9"},
    {KeyCode::F10, "F10", "f10"},
    {KeyCode::F11, "F11", "f11"},
    {KeyCode::F12, "F12", "f12"},
    {KeyCode::F13, "F13", "f13"},
    {KeyCode::F14, "F14", "f14"},
    {KeyCode::F15, "F15", "f15"},
    {KeyCode::Numlock, "Numlock", "numlock"},
    {KeyCode::CapsLock, "CapsLock", "caps lock"},
    {KeyCode::ScrollLock, "ScrollLock", "scroll lock"},
    {KeyCode::RightShift, "RightShift", "right shift"},
    {KeyCode::LeftShift, "LeftShift", "left shift"},
    {KeyCode::RightControl, "RightControl", "right ctrl"},
    {KeyCode::LeftControl, "LeftControl", "left ctrl"},
    {KeyCode::RightAlt, "RightAlt", "right alt"},
    {KeyCode::LeftAlt, "LeftAlt", "left alt"},
    {KeyCode::RightCommand, "RightCommand", "right cmd"},
    {KeyCode::LeftCommand, "LeftCommand", "left cmd"},
    {KeyCode::Mouse0, "Mouse0", "mouse 0"},
    {KeyCode::Mouse1, "Mouse1", "mouse 1"},
    {KeyCode::Mouse2, "Mouse2", "mouse 2"},
    {KeyCode::Mouse3, "Mouse3", "mouse 3"},
    {KeyCode::Mouse4, "Mouse4", "mouse 4"},
    {KeyCode::Mouse5, "Mouse5", "mouse 5"},
    {KeyCode::Mouse6, "Mouse6", "mouse 6"},
    {KeyCode::JoystickButton0, "JoystickButton0", "joystick button 0"},
    {KeyCode::JoystickButton1, "JoystickButton1", "joystick button 1"},
    {KeyCode::JoystickButton2, "JoystickButton2", "joystick button 2"},
    {KeyCode::JoystickButton3, "JoystickButton3", "joystick button 3"},
    {KeyCode::JoystickButton4, "JoystickButton4", "joystick button 4"},
    {KeyCode::JoystickButton5, "JoystickButton5", "joystick button 5"},
    {KeyCode::JoystickButton6, "JoystickButton6", "joystick button 6"},
    {KeyCode::JoystickButton7, "JoystickButton7", "joystick button 7"},
    {KeyCode::JoystickButton8, "JoystickButton8", "joystick button 8"},
    {KeyCode::JoystickButton9, "JoystickButton9", "joystick button 9"},
    {KeyCode::JoystickButton10, "JoystickButton10", "joystick button 10"},
    {KeyCode::JoystickButton11, "JoystickButton11", "joystick button 11"},
    {KeyCode::JoystickButton12, "JoystickButton12", "joystick button 12"},
    {KeyCode::JoystickButton13, "JoystickButton13", "joystick button 13"},
    {KeyCode::JoystickButton14, "JoystickButton14", "joystick button 14"},
    {KeyCode::JoystickButton15, "JoystickButton15", "joystick button 15"},
    {KeyCode::JoystickButton16, "JoystickButton16", "joystick button 16"},
    {KeyCode::JoystickButton17, "JoystickButton17", "joystick button 17"},
    {KeyCode::JoystickButton18, "JoystickButton18", "joystick button 18"},
    {KeyCode::JoystickButton19, "JoystickButton19", "joystick button 19"},
};

// Names compare without case and without spaces, so "left shift" finds LeftShift.
std::string Folded(std::string_view name) {
  // For example, "Page Up", "page up" and "PAGEUP" all become "pageup". Only the space character
  // is dropped, so "left_shift" keeps its underscore and finds nothing.
  std::string out;
  out.reserve(name.size());
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes outside ASCII.
  for (char c : name)
    if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

const KeyName* Lookup(KeyCode key) {
  // The numbering has gaps, so null is a normal result of this scan: 65, for instance, lies
  // between At (64) and LeftBracket (91) and has no row.
  for (const KeyName& k : kNames)
    if (k.key == key) return &k;
  return nullptr;
}

}  // namespace

// Scene files name keys the way the code does ("Space", "LeftShift").
DOORSTEP_ENUM(KeyCode) {
  // The enumerator names are registered, None among them; the short names are not, so they serve
  // KeyCodeFromName alone.
  for (const KeyName& k : kNames) e.Value(k.name, k.key);
}

KeyCode KeyCodeFromSdl(int sdlKeycode) {
  // SDL builds the codes of keys without a character from the scancode plus a high bit, far above
  // the numbers used here, so these keys need one case each.
  switch (sdlKeycode) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F2: return KeyCode::F2;
    case SDLK_F3: return KeyCode::F3;
    case SDLK_F4: return KeyCode::F4;
    case SDLK_F5: return KeyCode::F5;
    case SDLK_F6: return KeyCode::F6;
    case SDLK_F7: return KeyCode::F7;
    case SDLK_F8: return KeyCode::F8;
    case SDLK_F9: return KeyCode::F9;
    case SDLK_F10: return KeyCode::F10;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_F13: return KeyCode::F13;
    case SDLK_F14: return KeyCode::F14;
    case SDLK_F15: return KeyCode::F15;
    // SDL has one key for Num Lock and the keypad's clear, and it counts as Numlock; SDLK_CLEAR
    // below is a different key.
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RGUI: return KeyCode::RightCommand;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    // Pause (19) and Clear (12) have small codes here, but SDL's values for them do not lie below
    // 128, so the character path would miss them.
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_CLEAR: return KeyCode::Clear;
    // Keypad digits stay apart from the digit row: SDLK_KP_1 gives 257, while the plain 1 key
    // arrives as 49 and becomes Alpha1 further down.
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_1: return KeyCode::Keypad1;
    case SDLK_KP_2: return KeyCode::Keypad2;
    case SDLK_KP_3: return KeyCode::Keypad3;
    case SDLK_KP_4: return KeyCode::Keypad4;
    case SDLK_KP_5: return KeyCode::Keypad5;
    case SDLK_KP_6: return KeyCode::Keypad6;
    case SDLK_KP_7: return KeyCode::Keypad7;
    case SDLK_KP_8: return KeyCode::Keypad8;
    case SDLK_KP_9: return KeyCode::Keypad9;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    default: break;
  }
  // SDL gives printable keys, backspace, tab, return, escape and delete their ASCII value,
  // letters in lower case, which is the numbering here too.
  if (sdlKeycode > 0 && sdlKeycode < 128) {
    const auto key = static_cast<KeyCode>(sdlKeycode);
    // Not every number below 128 has a row, and the cast alone would yield a KeyCode without a
    // name; 65 fails here.
    if (Lookup(key)) return key;
  }
  return KeyCode::None;
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  const std::string folded = Folded(name);
  // A name of spaces alone folds to nothing, so " " does not stand for the space bar; its spelling
  // is "space".
  if (folded.empty()) return std::nullopt;
  for (const KeyName& k : kNames) {
    // Both spellings of a row are tried before the next row, so an earlier row wins over a later
    // one whichever spelling matched. "none" succeeds and yields KeyCode::None, so a caller that
    // needs a real key has to test for it, as ReadAction does.
    if (Folded(k.name) == folded) return k.key;
    // None has no short name, and making a string_view from a null pointer is undefined, hence the
    // test.
    if (k.shortName && Folded(k.shortName) == folded) return k.key;
  }
  return std::nullopt;
}

std::optional<KeyCode> KeyCodeFromNumber(long long code) {
  // The range is checked on the long long, before the cast: with a 32-bit int, 4294967305 would
  // otherwise narrow to 9, which is Tab.
  if (code < 0 || code >= KeyCodeCount) return std::nullopt;
  const auto key = static_cast<KeyCode>(code);
  // 200 is in range but has no row, so it is refused; 0 is accepted and gives None.
  if (!Lookup(key)) return std::nullopt;
  return key;
}

std::string_view KeyCodeName(KeyCode key) {
  const KeyName* k = Lookup(key);
  return k ? k->name : "None";
}

}  // namespace platform
