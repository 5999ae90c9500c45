// The real Corvid on a desktop whose only tray is an XEmbed system tray: the test owns
// `_NET_SYSTEM_TRAY_S0` on the Xvfb display and embeds the icon window the dock request
// names, as a panel would; the session bus has no StatusNotifierWatcher (or there is no bus
// at all). With "exit_mode" 1 the close button hides the window into that tray, a left click
// on the docked icon brings it back, and a right click opens our own popup menu, whose exit
// item ends the program in order. A tray that starts after Corvid gets the icon too.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrivateBus.h"
// Both last, with Xlib's macros.
#include "e2e/CorvidOnXvfb.h"
#include "tray/TestXEmbedTray.h"

namespace corvid {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::TestSystemTray;
using testing::WaitFor;

// The tray's window sits in the bottom right corner, as on a panel there, clear of the
// centred main window.
constexpr int kTrayX = testing::kScreenWidth - 100, kTrayY = testing::kScreenHeight - 30;
// Where the tray puts the icon in its window, and the icon's size.
constexpr int kIconX = 3, kIconY = 3, kIconSize = 24;
// Our popup menu: six pixels of padding, then items 35 pixels high; the second is "exit".
constexpr int kMenuPadding = 6, kMenuItemHeight = 35;

class TrayXEmbedOnXvfb : public testing::CorvidOnXvfb {
 protected:
  void SetUp() override {
    CorvidOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tray_ = std::make_unique<TestSystemTray>(Display());
    // The close question answered once with "hide into the tray".
    std::filesystem::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile()) << "exit_mode=1\n";
  }
  void TearDown() override {
    for (auto& program : programs_) program->End();
    tray_.reset();  // its connection closes before the display ends
    CorvidOnXvfb::TearDown();
  }

  // A session bus of the test's own on which nobody watches for tray items, as on a desktop
  // whose panel only has the XEmbed tray.
  ::testing::AssertionResult UseBusWithoutWatcher() {
    if (!testing::PrivateBus::Installed()) return ::testing::AssertionFailure() << "dbus-daemon is not installed";
    bus_ = std::make_unique<testing::PrivateBus>();
    if (!bus_->Start()) return ::testing::AssertionFailure() << "the private bus did not start";
    return ::testing::AssertionSuccess();
  }
  // The environment of a start without any session bus: the address names a socket that is
  // not there (the private runtime folder has none either).
  std::vector<std::string> NoBus() const {
    return {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (Dir() / "no-bus").string()};
  }

  // Embeds the icon of the dock request the tray gets next and waits until it is on the screen.
  std::optional<Window> DockedIcon() {
    const std::optional<Window> icon = tray_->NextDockRequest(15s);
    if (!icon) {
      ADD_FAILURE() << "no dock request: " << ReadBytes(Trace());
      return std::nullopt;
    }
    EXPECT_EQ(tray_->Title(*icon), testing::kProduct) << "the icon window carries the product name";
    const auto info = tray_->Embed(*icon, kIconX, kIconY);
    if (!info) {
      ADD_FAILURE() << "the icon has no _XEMBED_INFO or went away";
      return std::nullopt;
    }
    EXPECT_TRUE(info->Mapped()) << "the icon asks to be shown once embedded";
    EXPECT_TRUE(WaitFor([&] { return tray_->Parent(*icon) == tray_->TrayWindow() && tray_->Viewable(*icon); }, 5s));
    icon_ = *icon;
    return icon;
  }

  // The windows titled as the main window, less the icon (which carries the product name too).
  std::vector<std::string> MainWindowIds(bool visible_only = true) {
    std::vector<std::string> ids = MainWindows(visible_only);
    std::erase(ids, std::to_string(icon_));
    return ids;
  }
  // Finds the main window for Click() once the program has scanned.
  ::testing::AssertionResult FindMainWindow() {
    const std::vector<std::string> ids = MainWindowIds(false);
    if (ids.size() != 1) return ::testing::AssertionFailure() << ids.size() << " main windows";
    window_ = testing::GeometryOf(Display(), ids.front());
    return ::testing::AssertionSuccess();
  }
  size_t VisibleMainWindows() { return MainWindowIds().size(); }
  // Clicks the close button until the window is hidden (a task may hold the window).
  bool CloseIntoTray() {
    return Until([&] { Click(testing::kCloseX, testing::kCloseY); }, [&] { return VisibleMainWindows() == 0; });
  }
  // The pointer to the middle of the docked icon, then `buttons` (xdotool's words), through
  // the X server as a hand would.
  void OnIcon(Window icon, const std::string& buttons) {
    Run("xdotool mousemove --window " + std::to_string(icon) + " " + std::to_string(kIconSize / 2) + " " +
        std::to_string(kIconSize / 2) + " " + buttons);
  }
  // What an orderly end leaves: the closing line, the database, the reports the mouse received.
  void ExpectOrderlyEnd() {
    EXPECT_TRUE(Said("closed", 5)) << ReadBytes(Trace());
    EXPECT_TRUE(std::filesystem::exists(Database()));
    EXPECT_NE(ReadBytes(ReportLog()).find("OUT "), std::string::npos) << "the reports the mouse received";
  }

  std::unique_ptr<testing::PrivateBus> bus_;
  std::unique_ptr<TestSystemTray> tray_;
  Window icon_ = 0;  // the docked icon, once there is one
};

TEST_F(TrayXEmbedOnXvfb, HidesIntoTheTrayComesBackOnALeftClickAndTheRightClickMenuExitsInOrder) {
  ASSERT_TRUE(UseBusWithoutWatcher());
  tray_->Begin();
  tray_->ShowAt(kTrayX, kTrayY);
  Start();
  ASSERT_TRUE(Said("scanned")) << ReadBytes(Trace());
  const std::optional<Window> icon = DockedIcon();
  ASSERT_TRUE(icon);
  ASSERT_TRUE(FindMainWindow());
  // The item stays on the bus for a watcher that may come; the XEmbed icon shows meanwhile.
  EXPECT_NE(Run("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                "org.freedesktop.DBus.ListNames")
                .find("org.kde.StatusNotifierItem-"),
            std::string::npos);
  EXPECT_TRUE(WaitFor([&] { return tray_->PaintedPixels(*icon) > kIconSize * kIconSize / 10; }, 5s))
      << "the program's picture is drawn in the icon";

  ASSERT_TRUE(CloseIntoTray());
  EXPECT_TRUE(Program().Alive());
  EXPECT_TRUE(tray_->Viewable(*icon)) << "the icon stays while the window is hidden";
  ASSERT_TRUE(Until([&] { OnIcon(*icon, "click 1"); }, [&] { return VisibleMainWindows() == 1; }));

  // Hidden again, the right click gives our menu at the pointer, kept on the screen; the
  // button's release (held as a hand holds it) chooses nothing, the second item ends the program.
  ASSERT_TRUE(CloseIntoTray());
  std::vector<std::string> menus;
  ASSERT_TRUE(Until([&] { OnIcon(*icon, "mousedown 3 sleep 0.3 mouseup 3"); },
                    [&] { return !(menus = testing::WindowIds(Display(), "^Menu Window$")).empty(); }));
  const testing::WindowGeometry menu = testing::GeometryOf(Display(), menus.front());
  ASSERT_TRUE(menu.Known());
  const int pointer_x = kTrayX + kIconX + kIconSize / 2, pointer_y = kTrayY + kIconY + kIconSize / 2;
  // At the pointer: the pointer within it or on its edge (a menu turned to fit has its corner there).
  EXPECT_TRUE(menu.x - 1 <= pointer_x && pointer_x <= menu.x + menu.width && menu.y - 1 <= pointer_y &&
              pointer_y <= menu.y + menu.height)
      << menu.x << "," << menu.y << " " << menu.width << "x" << menu.height;
  EXPECT_TRUE(menu.x >= 0 && menu.y >= 0 && menu.x + menu.width <= testing::kScreenWidth &&
              menu.y + menu.height <= testing::kScreenHeight);
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Program().Alive()) << "the release of the opening click chose an item";
  testing::ClickAt(Display(), menu.x + menu.width / 2, menu.y + kMenuPadding + kMenuItemHeight + kMenuItemHeight / 2);
  EXPECT_EQ(Program().WaitExit(20s), 0) << ReadBytes(Trace());
  ExpectOrderlyEnd();
  EXPECT_FALSE(tray_->Exists(*icon)) << "the icon goes with the program";
}

// No bus at all this time: the XEmbed tray alone. The program started before the tray, so
// its close had nothing to hide into; the tray's announcement brings the icon, and from then
// on the close hides the window into it.
TEST_F(TrayXEmbedOnXvfb, ATrayThatStartsLaterGetsTheIconFromItsAnnouncement) {
  ASSERT_TRUE(StartScanned({}, NoBus()));
  tray_->Begin();
  tray_->ShowAt(kTrayX, kTrayY);
  const std::optional<Window> icon = DockedIcon();
  ASSERT_TRUE(icon);

  ASSERT_TRUE(CloseIntoTray());
  EXPECT_TRUE(Program().Alive());
  ASSERT_TRUE(Until([&] { OnIcon(*icon, "click 1"); }, [&] { return VisibleMainWindows() == 1; }));

  // Chosen "exit" meanwhile: the close button now ends it.
  testing::StoreExitOnClose(SettingsFile());
  EXPECT_EQ(CloseUntilEnded(), 0);
  ExpectOrderlyEnd();
}

}  // namespace
}  // namespace corvid
