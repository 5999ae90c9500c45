// The XEmbed tray on a virtual display where the test is the system tray: the dock request,
// clicks on the icon, a tray that ends and one that starts later; and the combined tray
// choosing between the StatusNotifierItem and XEmbed.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/tray/TrayIcon.h"
#include "support/PrivateBus.h"
#include "tray/TestWatcher.h"
// Xlib's macros last, after every header that uses their words.
#include "support/XvfbDisplay.h"

namespace corvid {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

struct Heard {
  std::mutex mutex;
  std::vector<TrayEvent> events;
  TrayIconSetup Setup() {
    TrayIconSetup setup;
    setup.tooltip = L"Ardenza V4 Max Gaming Mouse(209)";
    setup.image = {1, 1, {0xFFFF0000}};
    setup.on_event = [this](const TrayEvent& event) {
      std::lock_guard lock(mutex);
      events.push_back(event);
    };
    return setup;
  }
  std::vector<TrayEvent> Of(TrayEventKind kind) {
    std::lock_guard lock(mutex);
    std::vector<TrayEvent> found;
    for (const auto& e : events) {
      if (e.kind == kind) found.push_back(e);
    }
    return found;
  }
};

// The system tray of screen 0, played by the test on a connection of its own.
class TestSystemTray {
 public:
  explicit TestSystemTray(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
    selection_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
    opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
  }
  ~TestSystemTray() {
    End();
    XCloseDisplay(display_);
  }

  // Takes the selection and announces it, as a tray starting up does.
  void Begin() {
    const Window root = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root, 0, 0, 100, 30, 0, 0, 0);
    XSetSelectionOwner(display_, selection_, window_, CurrentTime);
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display_, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection_);
    manager.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(display_, root, False, StructureNotifyMask, &manager);
    XSync(display_, False);
  }
  // The tray ends: its window goes, and the selection with it.
  void End() {
    if (window_) XDestroyWindow(display_, window_);
    window_ = 0;
    XFlush(display_);
  }

  // The icon window of the next dock request, waiting up to `limit`.
  std::optional<Window> NextDockRequest(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      XEvent event;
      while (XCheckTypedWindowEvent(display_, window_, ClientMessage, &event)) {
        if (event.xclient.message_type == opcode_ && event.xclient.data.l[1] == 0) {
          return static_cast<Window>(event.xclient.data.l[2]);
        }
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  void Press(Window icon, unsigned button, int x_root, int y_root) {
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = icon;
    press.xbutton.button = button;
    press.xbutton.x_root = x_root;
    press.xbutton.y_root = y_root;
    press.xbutton.same_screen = True;
    XSendEvent(display_, icon, False, ButtonPressMask, &press);
    XFlush(display_);
  }

  // Whether a window still exists (asked with errors ignored).
  bool Exists(Window window) {
    XSync(display_, False);
    const auto old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display_, window, &attributes);
    XSync(display_, False);
    XSetErrorHandler(old);
    return found != 0;
  }

 private:
  Display* display_;
  Window window_ = 0;
  Atom selection_ = 0, opcode_ = 0;
};

class XEmbed : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.Start()) GTEST_SKIP() << "Xvfb cannot be started";
  }
  testing::XvfbDisplay xvfb_{320, 240};
  Heard heard_;
};

TEST_F(XEmbed, DocksIntoTheTrayAndTakesClicks) {
  TestSystemTray system_tray(xvfb_.Name());
  system_tray.Begin();
  auto tray = MakeXEmbedTray(heard_.Setup(), xvfb_.Name());
  EXPECT_FALSE(system_tray.NextDockRequest(300ms)) << "not shown yet";
  tray->Show();
  const auto icon = system_tray.NextDockRequest(5s);
  ASSERT_TRUE(icon);
  EXPECT_TRUE(tray->HostPresent());

  system_tray.Press(*icon, Button1, 300, 10);
  system_tray.Press(*icon, Button3, 290, 12);
  system_tray.Press(*icon, Button2, 290, 12);
  ASSERT_TRUE(WaitUntil([&] { return heard_.Of(TrayEventKind::kContextMenu).size() == 1; }, 5s));
  ASSERT_EQ(heard_.Of(TrayEventKind::kActivate).size(), 1u);
  const TrayEvent menu = heard_.Of(TrayEventKind::kContextMenu)[0];
  EXPECT_EQ(menu.x, 290);
  EXPECT_EQ(menu.y, 12);

  tray->Remove();
  EXPECT_TRUE(WaitUntil([&] { return !system_tray.Exists(*icon); }, 5s));
  EXPECT_FALSE(tray->HostPresent());
}

// Started before any tray: it docks when one appears, again when the tray is replaced, and
// the owner hears each change.
TEST_F(XEmbed, TrayThatStartsLaterOrEnds) {
  auto tray = MakeXEmbedTray(heard_.Setup(), xvfb_.Name());
  tray->Show();
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(tray->HostPresent());

  TestSystemTray first(xvfb_.Name());
  first.Begin();
  ASSERT_TRUE(first.NextDockRequest(5s));
  EXPECT_TRUE(WaitUntil([&] { return tray->HostPresent(); }, 5s));

  first.End();
  EXPECT_TRUE(WaitUntil([&] { return !tray->HostPresent(); }, 5s));

  TestSystemTray second(xvfb_.Name());
  second.Begin();
  ASSERT_TRUE(second.NextDockRequest(5s));
  EXPECT_TRUE(WaitUntil([&] { return tray->HostPresent(); }, 5s));
  EXPECT_EQ(heard_.Of(TrayEventKind::kHostChanged).size(), 3u);
}

// Without a watcher the XEmbed tray shows the icon; once a watcher takes the item the XEmbed
// icon goes, so there is never a second one.
TEST_F(XEmbed, DesktopTrayPrefersTheWatcher) {
  if (!testing::PrivateBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
  testing::PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  TestSystemTray system_tray(xvfb_.Name());
  system_tray.Begin();
  auto tray = MakeDesktopTray(heard_.Setup(), xvfb_.Name());
  tray->Show();
  const auto icon = system_tray.NextDockRequest(5s);
  ASSERT_TRUE(icon) << "no watcher: the XEmbed tray";
  EXPECT_TRUE(tray->HostPresent());

  testing::TestWatcher watcher;
  ASSERT_TRUE(watcher.Start());
  ASSERT_TRUE(WaitUntil([&] { return watcher.Items().size() == 1; }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return !system_tray.Exists(*icon); }, 5s));
  EXPECT_TRUE(tray->HostPresent());
}

}  // namespace
}  // namespace corvid
