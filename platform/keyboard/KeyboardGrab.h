#pragma once
// Taking the whole keyboard for a while: macro recording and the key field of the button
// page read every key the user types, and no other program sees those keys meanwhile. On X11
// this is a keyboard grab on our window; the headless stand-in lets tests type.

#include <cstdint>
#include <memory>
#include <span>

namespace corvid {

struct GrabbedKey {
  bool release = false;
  uint32_t keycode = 0;  // X keycode: the Linux input code + 8
  uint64_t time_ms = 0;  // when the key happened, on the display server's monotonic clock
};

enum class GrabResult {
  kGrabbed,
  kTakenElsewhere,  // another program holds the keyboard
  kNotViewable,     // our window is not on screen
  kNoDisplay,       // no display connection
  kFailed,
};

enum class GrabEnd {
  kFocusLost,  // the focus moved to another window
  kBroken,     // the display ended the grab (our window was hidden, or it went away)
};

class KeyboardGrabListener {
 public:
  virtual ~KeyboardGrabListener() = default;
  virtual void OnGrabbedKey(const GrabbedKey& key) = 0;
  // The grab ended without Release(); it is already released when this is called.
  virtual void OnGrabEnded(GrabEnd why) = 0;
};

class KeyboardGrab {
 public:
  virtual ~KeyboardGrab() = default;
  // Sends every key to `listener` until Release() or the grab ends. A grab already held is
  // kept and its listener replaced.
  virtual GrabResult Grab(KeyboardGrabListener& listener) = 0;
  // Gives the keyboard back. Allowed from inside a listener call: keys that arrived but were
  // not delivered yet are dropped.
  virtual void Release() = 0;
  virtual bool Grabbed() const = 0;
};

// Keys come from the test. Grab() answers what FailNextGrab() set once, else kGrabbed.
class HeadlessKeyboardGrab : public KeyboardGrab {
 public:
  GrabResult Grab(KeyboardGrabListener& listener) override;
  void Release() override;
  bool Grabbed() const override { return listener_ != nullptr; }

  void FailNextGrab(GrabResult result) { next_result_ = result; }
  // Delivers the keys in order, as one batch the display sent; stops at a release made by the
  // listener. Returns how many were delivered.
  size_t Type(std::span<const GrabbedKey> keys);
  size_t Type(const GrabbedKey& key) { return Type(std::span<const GrabbedKey>(&key, 1)); }
  // The focus moves away: the grab ends and the listener hears it.
  void LoseFocus();

  int grabs() const { return grabs_; }
  int releases() const { return releases_; }

 private:
  KeyboardGrabListener* listener_ = nullptr;
  GrabResult next_result_ = GrabResult::kGrabbed;
  int grabs_ = 0;
  int releases_ = 0;
};

// A keyboard grab on an X11 window, over a display connection of its own. Keys are read when
// the owner calls ProcessEvents (its event loop watches ConnectionFd()), so every listener call
// happens on the owner's thread. Auto-repeat reaches the listener as repeated presses only.
class X11KeyboardGrab : public KeyboardGrab {
 public:
  // `display_name` null: $DISPLAY. `window`: the X window id the keyboard is grabbed on.
  X11KeyboardGrab(const char* display_name, unsigned long window);
  ~X11KeyboardGrab() override;
  X11KeyboardGrab(const X11KeyboardGrab&) = delete;
  X11KeyboardGrab& operator=(const X11KeyboardGrab&) = delete;

  GrabResult Grab(KeyboardGrabListener& listener) override;
  void Release() override;
  bool Grabbed() const override;

  // -1 without a display connection.
  int ConnectionFd() const;
  // Delivers what the display sent; waits up to `timeout_ms` when nothing is there yet.
  void ProcessEvents(int timeout_ms);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvid
