#pragma once
// What a window manager or another program does to a window on an X display, for the display
// test: ask it to close (WM_DELETE_WINDOW, the close button of a window manager), or destroy
// it outright. Kept apart because Xlib's macros clash with GoogleTest's names.

#include <string>

namespace tessel_test {

// False when the display cannot be opened.
bool AskWindowToClose(const std::string& display, unsigned long window);
bool DestroyWindowFromOutside(const std::string& display, unsigned long window);

}  // namespace tessel_test
