#pragma once
// What a window manager or another program does to a window on an X display, for the display
// test: ask it to close (WM_DELETE_WINDOW, the close button of a window manager), or destroy
// it outright. Kept apart because Xlib's macros clash with GoogleTest's names.

#include <memory>
#include <string>

namespace tessel_test {

// False when the display cannot be opened.
bool AskWindowToClose(const std::string& display, unsigned long window);
bool DestroyWindowFromOutside(const std::string& display, unsigned long window);

// Another program reading the CLIPBOARD selection as UTF-8 text; empty when nobody answers
// within a few seconds.
std::string ReadClipboardFromOutside(const std::string& display);

// Another program that owns the CLIPBOARD selection with a UTF-8 text and hands it out to
// whoever asks, until it goes away.
class OutsideClipboardOwner {
 public:
  OutsideClipboardOwner(const std::string& display, const std::string& utf8);
  ~OutsideClipboardOwner();
  bool Owns() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tessel_test
