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
#include "tray/TestXEmbedTray.h"

namespace corvid {
namespace {

using namespace std::chrono_literals;
using testing::TestSystemTray;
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
