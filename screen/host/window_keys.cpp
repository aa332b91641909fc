#include "screen/host/window_keys.h"

#include <cctype>

namespace screen {
namespace {

bool IsModifier(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_SCROLLLOCK: case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_APPLICATION:
      return true;
    default:
      return false;
  }
}

// The character a keypad key types with Num Lock on, or 0.
char KeypadDigit(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_KP_0: return '0';
    case SDL_SCANCODE_KP_1: return '1';
    case SDL_SCANCODE_KP_2: return '2';
    case SDL_SCANCODE_KP_3: return '3';
    case SDL_SCANCODE_KP_4: return '4';
    case SDL_SCANCODE_KP_5: return '5';
    case SDL_SCANCODE_KP_6: return '6';
    case SDL_SCANCODE_KP_7: return '7';
    case SDL_SCANCODE_KP_8: return '8';
    case SDL_SCANCODE_KP_9: return '9';
    case SDL_SCANCODE_KP_PERIOD: return '.';
    default: return 0;
  }
}

WindowKey Char(char c, bool press) {
  WindowKey k;
  k.kind = WindowKey::Kind::Program;
  k.key = KeyEvent{KeyEvent::Kind::Char, c, 0};
  k.press = press;
  return k;
}

}  // namespace

WindowKey TranslateKeyDown(const SDL_KeyboardEvent& key, bool lock_keys) {
  const SDL_Keycode sym = key.keysym.sym;
  const SDL_Scancode sc = key.keysym.scancode;
  const Uint16 mod = key.keysym.mod;
  WindowKey none;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  if (enter && (mod & KMOD_ALT)) {
    if (!key.repeat) none.kind = WindowKey::Kind::FullScreen;
    return none;
  }
  if (sym == SDLK_F12) {
    if (!key.repeat) none.kind = WindowKey::Kind::Screenshot;
    return none;
  }
  // F11 belongs to the window: it shows or hides the play card and never reaches a program.
  if (sym == SDLK_F11) {
    if (!key.repeat) none.kind = WindowKey::Kind::PlayCard;
    return none;
  }
  const bool press = !key.repeat && !IsModifier(sc);
  none.press = press;
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    // A held function key toggles its mode once, not at the typematic rate.
    if (key.repeat) return none;
    WindowKey k;
    k.kind = WindowKey::Kind::Program;
    k.key = KeyEvent{KeyEvent::Kind::Function, 0, static_cast<int>(sym - SDLK_F1) + 1};
    k.press = press;
    return k;
  }
  if (enter) return Char('\r', press);
  if (sym == SDLK_BACKSPACE) return Char('\b', press);
  if (sym == SDLK_ESCAPE) return Char('\x1b', press);
  if (sym == SDLK_TAB) return Char('\t', press);
  if (char digit = KeypadDigit(sc)) {
    // With Num Lock on (the system's or ours) the keypad types its digit. The system's Num
    // Lock also sends the digit as text right behind this event: the caller drops that copy.
    if (lock_keys || (mod & KMOD_NUM)) {
      WindowKey k = Char(digit, press);
      k.keypad = true;
      return k;
    }
  }
  return none;
}

std::string TranslateText(const char* text, bool lock_keys, bool shift_at_press) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if (c < 32 || c > 126) continue;  // the programs read plain ASCII only
    if (lock_keys && std::isalpha(c)) {
      // Caps Lock: capitals, and Shift gives the small letter.
      c = static_cast<unsigned char>(shift_at_press ? std::tolower(c) : std::toupper(c));
    }
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace screen
