#pragma once
// The X11 (Xlib) backend: borderless managed windows, override-redirect popups, a 32-bit ARGB
// visual for per-pixel alpha when the server offers one, and input mapped to window messages.

#include <memory>

#include "platform/window/WindowSystem.h"

namespace Tessel {

class X11Backend {
 public:
  // Connects to $DISPLAY; null when no server answers.
  static std::unique_ptr<Backend> Open();
};

}  // namespace Tessel
