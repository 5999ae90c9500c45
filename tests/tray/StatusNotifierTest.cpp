// The StatusNotifierItem on a private session bus, seen from a test watcher and a test host:
// what the item shows, its click and its menu, a host that comes later, and a bus that dies.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "platform/tray/TrayIcon.h"
#include "support/PrivateBus.h"
#include "support/SpawnedServer.h"
#include "tray/TestWatcher.h"

namespace corvid {
namespace {

using namespace std::chrono_literals;
using testing::PrivateBus;
using testing::TestWatcher;
using testing::TrayHostClient;
using testing::WaitUntil;

// This string is both the tooltip and the expected Title. It is shorter than 127 characters, so
// TrayTooltip returns it unchanged.
const std::wstring kProduct = L"Ardenza V4 Max Gaming Mouse(209)";

// What the owner of the icon heard, and the menu texts it hands out (changed by the test).
struct Owner {
  // The tray's callbacks and the test both touch events and the two texts, always under this
  // mutex.
  std::mutex mutex;
  std::vector<TrayEvent> events;
  std::wstring show_text = L"Settings";
  std::wstring exit_text = L"Exit";

  TrayIconSetup Setup() {
    TrayIconSetup setup;
    setup.tooltip = kProduct;
    setup.icon_name = "corvid";
    // A 2x1 image of two ARGB pixels. The host should receive each one as big-endian bytes, so
    // 0xFF102030 becomes FF 10 20 30.
    setup.image = {2, 1, {0xFF102030, 0x80A0B0C0}};
    // The texts are read each time the menu is built, not when it is set up, so edits made later
    // show in the next menu. The command ids are 200 for show and 100 for exit.
    setup.menu = [this] {
      std::lock_guard lock(mutex);
      return std::vector<TrayMenuItem>{{200, show_text}, {100, exit_text}};
    };
    setup.on_event = [this](const TrayEvent& event) {
      std::lock_guard lock(mutex);
      events.push_back(event);
    };
    return setup;
  }
  size_t Count(TrayEventKind kind) {
    std::lock_guard lock(mutex);
    size_t n = 0;
    // The comparison adds 1 for each matching event and 0 otherwise.
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }
  std::optional<TrayEvent> Last(TrayEventKind kind) {
    std::lock_guard lock(mutex);
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->kind == kind) return *it;
    }
    return std::nullopt;
  }
};

class StatusNotifier : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus_.Start());
  }

  // Waits up to 5 s and returns the most recently registered item, or an empty string. EXPECT is
  // used rather than ASSERT so that callers can check for emptiness themselves.
  std::string RegisteredItem(TestWatcher& watcher) {
    EXPECT_TRUE(WaitUntil([&] { return !watcher.Items().empty(); }, 5s));
    return watcher.Items().empty() ? "" : watcher.Items().back();
  }

  PrivateBus bus_;
  Owner owner_;
};

TEST_F(StatusNotifier, WatcherGetsTheItemAndTheHostUsesIt) {
  TestWatcher watcher;
  ASSERT_TRUE(watcher.Start());
  auto tray = MakeStatusNotifierTray(owner_.Setup());
  // Nothing has been shown yet, so there is no host.
  EXPECT_FALSE(tray->HostPresent()) << "not shown yet";
  tray->Show();
  const std::string item = RegisteredItem(watcher);
  ASSERT_FALSE(item.empty());
  EXPECT_TRUE(WaitUntil([&] { return tray->HostPresent(); }, 5s));

  TrayHostClient host;
  ASSERT_TRUE(host.Connected());
  EXPECT_EQ(host.StringProperty(item, "Title"), "Ardenza V4 Max Gaming Mouse(209)");
  EXPECT_EQ(host.StringProperty(item, "IconName"), "corvid");
  EXPECT_EQ(host.StringProperty(item, "Status"), "Active");
  EXPECT_EQ(host.ToolTipTitle(item), "Ardenza V4 Max Gaming Mouse(209)");
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(host.Pixmap(item, width, height, bytes));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFF, 0x10, 0x20, 0x30, 0x80, 0xA0, 0xB0, 0xC0})) << "ARGB, big-endian";

  ASSERT_TRUE(host.Activate(item, 12, 34));
  const auto activate = owner_.Last(TrayEventKind::kActivate);
  ASSERT_TRUE(activate);
  EXPECT_EQ(activate->x, 12);
  EXPECT_EQ(activate->y, 34);

  // The texts are read when the menu opens: a language switch in between shows in the next one.
  const std::string menu = host.MenuPath(item);
  // The item's Menu property names the object path that OpenMenu and Click call on.
  ASSERT_EQ(menu, "/MenuBar");
  uint32_t first_revision = 0, second_revision = 0;
  auto items = host.OpenMenu(item, &first_revision);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "Settings");
  EXPECT_EQ(items[1].label, "Exit");
  {
    std::lock_guard lock(owner_.mutex);
    owner_.show_text = L"设置";
    owner_.exit_text = L"退出";
  }
  items = host.OpenMenu(item, &second_revision);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "设置");
  EXPECT_EQ(items[1].label, "退出");
  EXPECT_GT(second_revision, first_revision);

  // items[1] carries command 100 and items[0] carries 200. Id 7 does not exist, so that click
  // fails and adds no event, which leaves the count at 2.
  ASSERT_TRUE(host.Click(item, items[1].id));
  ASSERT_TRUE(owner_.Last(TrayEventKind::kMenuCommand));
  EXPECT_EQ(owner_.Last(TrayEventKind::kMenuCommand)->command, 100);
  ASSERT_TRUE(host.Click(item, items[0].id));
  EXPECT_EQ(owner_.Last(TrayEventKind::kMenuCommand)->command, 200);
  EXPECT_FALSE(host.Click(item, 7)) << "no such item";
  EXPECT_EQ(owner_.Count(TrayEventKind::kMenuCommand), 2u);

  ASSERT_TRUE(host.ContextMenu(item, 1, 2));
  EXPECT_EQ(owner_.Count(TrayEventKind::kContextMenu), 1u);

  // Taken down: the name leaves the bus, so the watcher drops it.
  tray->Remove();
  EXPECT_TRUE(WaitUntil([&] { return !host.HasOwner(item); }, 5s));
  EXPECT_FALSE(tray->HostPresent());
}

TEST_F(StatusNotifier, TrayHostThatComesLaterGetsTheItem) {
  auto tray = MakeStatusNotifierTray(owner_.Setup());
  tray->Show();
  // Without a watcher on the bus, the tray finds no host even after some time.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(tray->HostPresent()) << "no watcher on the bus";

  // This watcher reports no registered host until SetHost(true) is called. Its signal then makes
  // the tray see a host and send at least one kHostChanged.
  TestWatcher watcher(false);  // a watcher whose host is not up yet
  ASSERT_TRUE(watcher.Start());
  ASSERT_FALSE(RegisteredItem(watcher).empty());
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(tray->HostPresent()) << "a watcher without a host shows nothing";
  watcher.SetHost(true);
  EXPECT_TRUE(WaitUntil([&] { return tray->HostPresent(); }, 5s));
  EXPECT_GE(owner_.Count(TrayEventKind::kHostChanged), 1u);
  watcher.SetHost(false);
  EXPECT_TRUE(WaitUntil([&] { return !tray->HostPresent(); }, 5s));
}

// The bus dies while the icon is shown: the owner hears the host is gone, nothing crashes,
// and the icon comes back once a bus and a watcher are there again.
TEST_F(StatusNotifier, BusDyingWhileShown) {
  auto watcher = std::make_unique<TestWatcher>();
  ASSERT_TRUE(watcher->Start());
  auto tray = MakeStatusNotifierTray(owner_.Setup());
  tray->Show();
  ASSERT_TRUE(WaitUntil([&] { return tray->HostPresent(); }, 5s));

  // Once the bus is gone, the tray must report the host lost. Together with the earlier
  // appearance, that makes at least two host changes. The icon is then removed and shown again
  // while no bus is up, and after the restart the new watcher gets exactly one item.
  bus_.Stop();
  EXPECT_TRUE(WaitUntil([&] { return !tray->HostPresent(); }, 5s));
  EXPECT_GE(owner_.Count(TrayEventKind::kHostChanged), 2u);
  watcher.reset();
  tray->Remove();
  tray->Show();

  ASSERT_TRUE(bus_.Start());
  TestWatcher again;
  ASSERT_TRUE(again.Start());
  EXPECT_TRUE(WaitUntil([&] { return tray->HostPresent(); }, 10s));
  EXPECT_EQ(again.Items().size(), 1u);
}

TEST(StatusNotifierWithoutBus, ShowAndRemoveDoNothing) {
  // The session bus address points to a socket that does not exist, so Show finds no bus and no
  // event reaches the owner.
  testing::ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvid-test-bus");
  Owner owner;
  auto tray = MakeStatusNotifierTray(owner.Setup());
  tray->Show();
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(tray->HostPresent());
  tray->Remove();
  EXPECT_EQ(owner.Count(TrayEventKind::kActivate), 0u);
}

TEST(TrayTooltip, CutTo127Characters) {
  EXPECT_EQ(TrayTooltip(kProduct), kProduct);
  // 200 characters are cut to 127.
  EXPECT_EQ(TrayTooltip(std::wstring(200, L'x')).size(), 127u);
}

// The headless stand-in: what the window's tests drive.
TEST(HeadlessTrayTest, RecordsAndActsAsTheHost) {
  // A click before Show yields no kActivate. After Show the host is present, a click and
  // Choose(100) reach the owner, and SetHost(false) sends a single kHostChanged. The counters then
  // show one show and one remove.
  Owner owner;
  HeadlessTray tray(owner.Setup());
  tray.Click();
  EXPECT_EQ(owner.Count(TrayEventKind::kActivate), 0u) << "no icon, no clicks";
  tray.Show();
  EXPECT_TRUE(tray.HostPresent());
  tray.Click();
  tray.Choose(100);
  EXPECT_EQ(tray.OpenMenu().at(1).text, L"Exit");
  tray.SetHost(false);
  EXPECT_FALSE(tray.HostPresent());
  tray.Remove();
  EXPECT_EQ(owner.Count(TrayEventKind::kActivate), 1u);
  EXPECT_EQ(owner.Last(TrayEventKind::kMenuCommand)->command, 100);
  EXPECT_EQ(owner.Count(TrayEventKind::kHostChanged), 1u);
  EXPECT_EQ(tray.shows(), 1);
  EXPECT_EQ(tray.removes(), 1);
}

}  // namespace
}  // namespace corvid
