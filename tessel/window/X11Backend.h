#pragma once
// The X11 (Xlib) backend: borderless managed windows, override-redirect popups, a 32-bit ARGB
// visual for per-pixel alpha when the server offers one, and input mapped to window messages.
//
// Only the thread that made the first window reads X events (inside GetMessageW and
// PeekMessageW); the other operations may come from any thread. Other threads wake that loop
// through a pipe polled together with the X connection.

#include <memory>

#include "tessel/window/WindowSystem.h"

namespace Tessel {

class X11Backend {
 public:
  // Connects to $DISPLAY; null when no server answers.
  static std::unique_ptr<Backend> Open();

  // The Windows virtual-key code of an X keysym, 0 for keys the toolkit has no name for.
  static UINT VirtualKeyOf(unsigned long keysym);
  // The character a keysym types (Latin-1 and Unicode keysyms), 0 for none.
  static wchar_t CharacterOf(unsigned long keysym);
};

}  // namespace Tessel
