#include "platform/screen/X11Screen.h"

#include <algorithm>
#include <bit>
#include <map>
#include <mutex>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvid::screen {
namespace {

// A failed connection is tried again at most this often.
constexpr std::chrono::seconds kReconnectInterval{2};

// Xlib has one error handler per process. Ours counts the errors of our own connections and
// hands every other one to the handler that was installed before it.
struct ErrorRegistry {
  std::mutex mutex;
  std::map<Display*, int> errors;  // our connections and their error counts
  std::map<Display*, bool> lost;   // connections whose server went away
  XErrorHandler previous = nullptr;
  XIOErrorHandler previous_io = nullptr;
};

ErrorRegistry& Registry() {
  static ErrorRegistry* registry = new ErrorRegistry;  // outlives every connection
  return *registry;
}

int OnXError(Display* display, XErrorEvent* event) {
  ErrorRegistry& registry = Registry();
  XErrorHandler previous = nullptr;
  {
    std::lock_guard lock(registry.mutex);
    auto ours = registry.errors.find(display);
    if (ours != registry.errors.end()) {
      ++ours->second;
      return 0;
    }
    previous = registry.previous;
  }
  return previous ? previous(display, event) : 0;
}

bool MarkLost(Display* display) {
  ErrorRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.lost.find(display);
  if (it == registry.lost.end()) return false;
  it->second = true;
  return true;
}

// The server of a connection went away. Ours is marked and never used again; the exit
// handler below then keeps Xlib from ending the program.
int OnIOError(Display* display) {
  if (MarkLost(display)) return 0;
  XIOErrorHandler previous = nullptr;
  {
    std::lock_guard lock(Registry().mutex);
    previous = Registry().previous_io;
  }
  return previous ? previous(display) : 0;
}

void OnConnectionLost(Display* display, void*) { MarkLost(display); }

void InstallHandlerOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();  // the window's thread may use Xlib at the same time
    XErrorHandler previous = XSetErrorHandler(OnXError);
    XIOErrorHandler previous_io = XSetIOErrorHandler(OnIOError);
    std::lock_guard lock(Registry().mutex);
    Registry().previous = previous;
    Registry().previous_io = previous_io;
  });
}

bool ConnectionLost(Display* display) {
  std::lock_guard lock(Registry().mutex);
  auto it = Registry().lost.find(display);
  return it != Registry().lost.end() && it->second;
}

uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long top = (1ul << bits) - 1;
  return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / top);
}

}  // namespace

X11Screen::X11Screen(std::string display_name) : display_name_(std::move(display_name)) {}

X11Screen::~X11Screen() {
  if (!display_) return;
  // Also after the server went away: Xlib then skips the requests and frees the connection.
  XCloseDisplay(display_);
  std::lock_guard lock(Registry().mutex);
  Registry().errors.erase(display_);
  Registry().lost.erase(display_);
}

bool X11Screen::Connect() {
  if (display_) return !ConnectionLost(display_);
  const auto now = std::chrono::steady_clock::now();
  if (now < next_attempt_) return false;
  next_attempt_ = now + kReconnectInterval;
  InstallHandlerOnce();
  Display* display = XOpenDisplay(display_name_.empty() ? nullptr : display_name_.c_str());
  if (!display) return false;
  {
    std::lock_guard lock(Registry().mutex);
    Registry().errors[display] = 0;
    Registry().lost[display] = false;
  }
  XSetIOErrorExitHandler(display, OnConnectionLost, nullptr);
  display_ = display;
  return true;
}

bool X11Screen::Size(int& width, int& height) {
  if (!Connect()) return false;
  Window root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  // Asked every time: the screen may have been resized since the last frame.
  if (!XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &w, &h, &border, &depth)) return false;
  if (ConnectionLost(display_)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool X11Screen::Sample(std::span<const ScreenPoint> points, std::span<uint32_t> colours) {
  if (!Connect() || colours.size() < points.size()) return false;
  const Window root = DefaultRootWindow(display_);
  for (size_t i = 0; i < points.size(); ++i) {
    XImage* image = XGetImage(display_, root, points[i].x, points[i].y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;  // off the screen: the error was caught, the frame is skipped
    const unsigned long pixel = XGetPixel(image, 0, 0);
    uint8_t red = Channel(pixel, image->red_mask);
    uint8_t green = Channel(pixel, image->green_mask);
    uint8_t blue = Channel(pixel, image->blue_mask);
    if (image->red_mask == 0 && image->green_mask == 0 && image->blue_mask == 0) {
      // An indexed visual: the colour map knows the colour.
      XColor colour{};
      colour.pixel = pixel;
      XQueryColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &colour);
      red = static_cast<uint8_t>(colour.red >> 8);
      green = static_cast<uint8_t>(colour.green >> 8);
      blue = static_cast<uint8_t>(colour.blue >> 8);
    }
    XDestroyImage(image);
    colours[i] = red | (green << 8) | (blue << 16);
  }
  return !ConnectionLost(display_);
}

int X11Screen::Errors() const {
  if (!display_) return 0;
  std::lock_guard lock(Registry().mutex);
  auto it = Registry().errors.find(display_);
  return it == Registry().errors.end() ? 0 : it->second;
}

}  // namespace corvid::screen
