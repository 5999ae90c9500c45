/*
 * Tests DeviceLink against a VirtualRig: a two-row catalogue, cable row first and receiver row
 * second, is refreshed, turned into a view state, and kept current by hot-plug arrivals and
 * removals. RecordingHost turns each host callback into a text line, so tests can check which
 * tasks were posted and in what order. LinkRig repeats the worker's scan, RefreshDeviceList then
 * UpdateDeviceView, keeping the last refresh's selector reports and every view state shown. The
 * hot-plug cases expect names to be upper-cased and searched for a row's vid and pid digits or
 * interface text anywhere in them.
 */
#include "device/DeviceLink.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <string>
#include <vector>

#include "ScriptedHid.h"
#include "VirtualRig.h"

namespace corvid {
namespace {

using emulator::Identity;
using emulator::VirtualArrangement;
using testing::kMouseType;
using testing::VirtualRig;

// What the device selector is told by a refresh, as "state <type> <state>" lines.
std::vector<std::string> SelectorCalls(const std::vector<SelectorEntry>& entries) {
  // One line per entry in entry order, so tests can compare the whole sequence.
  std::vector<std::string> calls;
  for (const auto& entry : entries) {
    calls.push_back("state " + std::to_string(entry.device_type) + " " + std::to_string(entry.state));
  }
  return calls;
}

// The hot-plug handler posts from the UI thread while refreshes run on the worker.
class RecordingHost : public DeviceLinkHost {
 public:
  void PostTask(int32_t code) override { Add("task " + std::to_string(code)); }
  void CloseSettingsDatabase() override { Add("close db"); }
  void LoadDeviceLayout(const DeviceModeEntry& row) override {
    Add("layout " + std::string(row.device_info.begin(), row.device_info.end()));
  }
  void OpenDeviceDatabase(int32_t device_type) override { Add("open db " + std::to_string(device_type)); }
  void ResetProfileSelection() override { Add("reset profile"); }

  // Copies under the lock, so a caller can read while another thread keeps adding.
  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  // Keeps only the posted tasks, dropping the database, layout and profile calls.
  std::vector<std::string> Tasks() const {
    std::vector<std::string> tasks;
    for (const auto& call : Calls()) {
      if (call.rfind("task ", 0) == 0) tasks.push_back(call);
    }
    return tasks;
  }

 private:
  void Add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  // Mutable so that the const Calls() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Builds a catalogue row for the one virtual mouse model; only pid, mode and interface text vary.
DeviceModeEntry Row(int32_t pid, int32_t mode, const std::wstring& hid_interface = L"") {
  DeviceModeEntry row;
  row.name = L"Ardenza V4 Max Gaming Mouse";
  row.device_type = kMouseType;
  row.device_info = L"ardenza_v4max";
  row.mode = mode;
  row.vid = emulator::kVirtualVid;
  row.pid = pid;
  row.hid_interface = hid_interface;
  return row;
}

struct LinkRig {
  explicit LinkRig(VirtualArrangement arrangement, const std::wstring& hid_interface = L"")
      : rig(arrangement, hid_interface, hid_interface), link(rig.devices, state, host) {
    // Tests index Catalogue()[0] as the cable row and Catalogue()[1] as the receiver row by this
    // order.
    link.SetCatalogue({Row(emulator::kCablePid, kModeCable, hid_interface),
                       Row(emulator::kReceiverPid, kModeReceiver, hid_interface)});
  }
  // What the worker's scan does: the refresh, then the view update.
  void Refresh() {
    // The selector lines are replaced on each refresh, while view states pile up across refreshes.
    selector = SelectorCalls(link.RefreshDeviceList());
    shown.push_back(link.UpdateDeviceView());
  }

  VirtualRig rig;
  SessionState state;
  RecordingHost host;
  // Declared after rig, state and host, which it is built from, so those already exist when it is
  // constructed.
  DeviceLink link;
  std::vector<std::string> selector;  // the last refresh's reports to the device selector
  std::vector<DeviceViewState> shown;
};

TEST(DeviceLink, RefreshReportsEachCatalogueRowInOrder) {
  struct Case {
    const char* name;
    VirtualArrangement arrangement;
    std::vector<std::string> view_calls;
    bool online;
    std::vector<bool> connected;
  };
  // A row reports state 1 when its connection is there and 2 otherwise: with only the receiver,
  // the cable row reports 2.
  const Case cases[] = {
      {"both", VirtualArrangement::kBoth, {"state 601 1", "state 601 1"}, true, {true, true}},
      {"receiver", VirtualArrangement::kReceiver, {"state 601 2", "state 601 1"}, true, {false, true}},
      {"receiver, mouse off", VirtualArrangement::kReceiverOff, {"state 601 2", "state 601 2"}, false,
       {false, false}},
  };
  for (const auto& c : cases) {
    LinkRig rig(c.arrangement);
    EXPECT_EQ(SelectorCalls(rig.link.RefreshDeviceList()), c.view_calls) << c.name;
    EXPECT_EQ(rig.state.selected_device_type, kMouseType) << c.name << ": a reported model becomes current";
    EXPECT_EQ(rig.link.Online(), c.online) << c.name;
    // The model counts as present even when the mouse is off behind its receiver.
    EXPECT_TRUE(rig.link.DevicePresent()) << c.name;
    EXPECT_EQ(rig.link.CurrentDeviceType(), kMouseType) << c.name;
    const auto rows = rig.link.Catalogue();
    EXPECT_EQ(rows[0].connected, c.connected[0]) << c.name;
    EXPECT_EQ(rows[1].connected, c.connected[1]) << c.name;
  }
}

TEST(DeviceLink, ViewStateFollowsTheConnection) {
  struct Case {
    const char* name;
    VirtualArrangement arrangement;
    DeviceViewState state;
    int32_t mode;
    bool selects;
  };
  const Case cases[] = {
      {"cable", VirtualArrangement::kCable, DeviceViewState::kMouseByCable, kModeCable, true},
      {"both", VirtualArrangement::kBoth, DeviceViewState::kMouseByCable, kModeCable, true},
      {"receiver", VirtualArrangement::kReceiver, DeviceViewState::kMouseByReceiver, kModeReceiver, true},
      {"receiver, mouse off", VirtualArrangement::kReceiverOff, DeviceViewState::kMouseOff, kModeNone,
       false},
  };
  for (const auto& c : cases) {
    LinkRig rig(c.arrangement);
    rig.Refresh();
    EXPECT_EQ(rig.shown, std::vector<DeviceViewState>{c.state}) << c.name;
    EXPECT_EQ(rig.link.ConnectionMode(), c.mode) << c.name;
    EXPECT_EQ(rig.rig.devices.CurrentDeviceType(), kMouseType) << c.name;
    // selects is whether the host got any call at all; with the mouse off the view update binds
    // nothing.
    EXPECT_EQ(!rig.host.Calls().empty(), c.selects) << c.name;
  }
}

TEST(DeviceLink, MouseOffIsPresentAndSendsNothingAfterTheScan) {
  LinkRig rig(VirtualArrangement::kReceiverOff);
  rig.Refresh();
  EXPECT_TRUE(rig.link.DevicePresent());
  EXPECT_FALSE(rig.link.Online());
  EXPECT_EQ(rig.link.ConnectionMode(), kModeNone);
  EXPECT_FALSE(rig.rig.devices.HasCurrentDevice());
  // The scan asked the receiver once and nothing else went out.
  EXPECT_EQ(rig.rig.OutReportsTo(Identity::kReceiver), 1u) << "only the scan's status query";
  EXPECT_TRUE(rig.host.Calls().empty());

  // Switching the mouse on is found by the next rebuild.
  rig.rig.mouse->SetMouseOn(true);
  rig.shown.clear();
  rig.Refresh();
  // The next refresh moves the view from mouse off to the receiver.
  EXPECT_EQ(rig.shown, std::vector<DeviceViewState>{DeviceViewState::kMouseByReceiver});
}

TEST(DeviceLink, NothingPluggedIsNotConnected) {
  LinkRig rig(VirtualArrangement::kCable);
  // With the cable pulled nothing of the model remains, so both rows report 2.
  rig.rig.mouse->Detach(Identity::kCable);
  rig.Refresh();
  EXPECT_FALSE(rig.link.DevicePresent());
  EXPECT_EQ(rig.selector, (std::vector<std::string>{"state 601 2", "state 601 2"}));
  EXPECT_EQ(rig.shown, std::vector<DeviceViewState>{DeviceViewState::kNotConnected});
  EXPECT_EQ(rig.link.CurrentDeviceType(), 0) << "left as it was";
}

TEST(DeviceLink, SelectorDeviceTypeDecidesBeforeTheConnection) {
  struct Case {
    int32_t selected;
    DeviceViewState state;
  };
  for (const Case& c : {Case{0, DeviceViewState::kNoDevice}, Case{500, DeviceViewState::kKeyboardFamily},
                        Case{600, DeviceViewState::kKeyboardFamily}}) {
    LinkRig rig(VirtualArrangement::kCable);
    rig.link.RefreshDeviceList();
    // Set after the refresh and before the view update, so the view follows this type and not the
    // connection.
    rig.state.selected_device_type = c.selected;  // the user pressed another model meanwhile
    EXPECT_EQ(rig.link.UpdateDeviceView(), c.state) << c.selected;
    // Neither the device set's type nor the host is touched when the selection is empty or not a
    // mouse.
    EXPECT_EQ(rig.rig.devices.CurrentDeviceType(), 0) << c.selected << ": the set's type is untouched";
    EXPECT_TRUE(rig.host.Calls().empty()) << c.selected;
  }
}

TEST(DeviceLink, TheRefreshLeavesTheSelectorOnTheLastModelItReported) {
  struct Case {
    const char* name;
    std::vector<int32_t> row_types;
    int32_t selected;
    DeviceViewState state;
  };
  const Case cases[] = {
      {"no catalogue rows: no model", {}, 0, DeviceViewState::kNoDevice},
      {"a keyboard-family row", {500}, 500, DeviceViewState::kKeyboardFamily},
      {"mouse then keyboard family: the last report wins", {601, 600}, 600, DeviceViewState::kKeyboardFamily},
      {"keyboard family then mouse", {600, 601}, 601, DeviceViewState::kMouseByCable},
  };
  for (const auto& c : cases) {
    LinkRig rig(VirtualArrangement::kCable);
    std::vector<DeviceModeEntry> rows;
    for (const int32_t type : c.row_types) {
      // Each row copies the cable row and changes only its type.
      DeviceModeEntry row = Row(emulator::kCablePid, kModeCable);
      row.device_type = type;
      rows.push_back(row);
    }
    rig.link.SetCatalogue(rows);
    // 777 matches no row, so the final type comes from the refresh alone; with no rows it drops to
    // 0.
    rig.state.selected_device_type = 777;  // whatever the selector showed before
    rig.Refresh();
    EXPECT_EQ(rig.state.selected_device_type, c.selected) << c.name;
    EXPECT_EQ(rig.shown, std::vector<DeviceViewState>{c.state}) << c.name;
  }
}

TEST(DeviceLink, SelectDeviceBindsTheFirstRowOfTheType) {
  LinkRig rig(VirtualArrangement::kReceiver);
  rig.Refresh();
  // Binding order: close the old database, load the layout, open the model's database, post tasks
  // 20 and 5, then reset the profile.
  EXPECT_EQ(rig.host.Calls(), (std::vector<std::string>{"close db", "layout ardenza_v4max", "open db 601",
                                                      "task 20", "task 5", "reset profile"}));
  EXPECT_EQ(rig.link.SelectedRow(), 0);
  EXPECT_EQ(rig.link.SelectedDeviceInfo(), L"ardenza_v4max");
  EXPECT_EQ(rig.link.SelectedRecord(), -1) << "the first row is the cable, which has no record";
  EXPECT_EQ(rig.link.CurrentDeviceType(), kMouseType);

  LinkRig both(VirtualArrangement::kBoth);
  both.Refresh();
  // With both connected, the cable row has record 0.
  EXPECT_EQ(both.link.SelectedRecord(), 0);
}

TEST(DeviceLink, SelectDeviceWithoutCatalogueRowStillQueuesTheStatusTasks) {
  LinkRig rig(VirtualArrangement::kCable);
  rig.state.selected_device_type = 777;
  // 777 matches no catalogue row, so the layout and database-open calls are skipped, yet the tasks
  // and the profile reset still happen and the type becomes 777.
  rig.link.SelectDevice();
  EXPECT_EQ(rig.host.Calls(), (std::vector<std::string>{"close db", "task 20", "task 5", "reset profile"}));
  EXPECT_EQ(rig.link.SelectedRecord(), -1);
  EXPECT_EQ(rig.link.CurrentDeviceType(), 777);
}

std::vector<std::string> DispatchAll(LinkRig& rig) {
  // Clears earlier calls so that only the tasks from this dispatch are returned.
  rig.host.Clear();
  rig.link.DispatchDeviceChanges();
  return rig.host.Tasks();
}

TEST(DeviceLink, PluggingInTheReceiverScansOnceForItsVendorCollection) {
  LinkRig rig(VirtualArrangement::kCable);
  rig.rig.mouse->Detach(Identity::kCable);
  // Taken while nothing is plugged in; the receiver's plug must then make it readable.
  const int fd = rig.link.ChangeNotificationFd();
  ASSERT_GE(fd, 0);
  rig.rig.mouse->Plug(Identity::kReceiver);
  pollfd pfd{fd, POLLIN, 0};
  // A zero timeout makes poll return at once; a result of 1 means the descriptor is readable.
  ASSERT_EQ(poll(&pfd, 1, 0), 1) << "the UI loop sees the descriptor readable";
  EXPECT_EQ(DispatchAll(rig), std::vector<std::string>{"task 2"});
  EXPECT_EQ(rig.link.LastChangeKind(), DeviceChangeRecord::kArrival);
  EXPECT_EQ(rig.link.LastChangeDeviceType(), kMouseType);

  rig.Refresh();
  EXPECT_EQ(rig.link.LastChangeKind(), DeviceChangeRecord::kNone) << "reset by the view update";
  EXPECT_EQ(rig.shown.back(), DeviceViewState::kMouseByReceiver);
}

TEST(DeviceLink, PullingTheCableRescansOnceAndFallsBackToTheReceiver) {
  LinkRig rig(VirtualArrangement::kBoth);
  rig.Refresh();
  rig.rig.mouse->Pull(Identity::kCable);
  EXPECT_EQ(DispatchAll(rig), std::vector<std::string>{"task 3"}) << "three removals, one rescan";
  EXPECT_EQ(rig.link.LastChangeKind(), DeviceChangeRecord::kRemoval);
  // The removal clears the cable row's flag at once, before any refresh.
  EXPECT_FALSE(rig.link.Catalogue()[0].connected);
  EXPECT_TRUE(rig.link.Catalogue()[1].connected);

  rig.Refresh();
  EXPECT_EQ(rig.shown.back(), DeviceViewState::kMouseByReceiver);
  EXPECT_EQ(rig.link.ConnectionMode(), kModeReceiver);
}

TEST(DeviceLink, RemovalOfARowNeverSeenConnectedIsIgnored) {
  LinkRig rig(VirtualArrangement::kReceiverOff);
  rig.Refresh();  // the receiver row stays unconnected: the mouse is off
  rig.rig.mouse->Pull(Identity::kReceiver);
  // The receiver row was never marked connected, so its removal posts nothing and records no
  // change.
  EXPECT_TRUE(DispatchAll(rig).empty());
  EXPECT_EQ(rig.link.LastChangeKind(), DeviceChangeRecord::kNone);
}

TEST(DeviceLink, RemovalMatchesVidAndPidDigitsAnywhereInTheName) {
  struct Case {
    std::string name;
    bool rescan;
  };
  const Case cases[] = {
      {"/sys/devices/pci0000:00/0003:1209:0001.0004/hidraw/hidraw3", true},
      {"\\\\?\\HID#VID_1209&PID_0001&MI_02#7&1A2B", true},
      {"/x/00011209", true},                             // order and separators do not matter
      {"/sys/devices/0003:1209:0007.00A7/hidraw/hidraw0", false},  // pid missing
      {"/sys/devices/0003:1209:0007.0001/hidraw/hidraw0", true},   // ... unless it occurs anywhere
      {"/sys/devices/0003:046D:0001.0001/hidraw/hidraw0", false},  // vid missing
  };
  for (const auto& c : cases) {
    LinkRig rig(VirtualArrangement::kCable);
    rig.Refresh();
    rig.host.Clear();
    rig.link.OnDeviceRemoval(c.name);
    // Each matching removal posts exactly one task, and a miss posts none.
    EXPECT_EQ(rig.host.Tasks().size(), c.rescan ? 1u : 0u) << c.name;
  }
}

TEST(DeviceLink, RemovalUpperCasesTheNameBeforeMatchingHexLetters) {
  DeviceSet devices(std::make_shared<testing::ScriptedHid>(std::vector<testing::ScriptedEntry>{
      testing::Entry("/dev/hidraw5", 0x04D9, 0x00AB, 0xFF02, 0x0002)}));
  // A second model of type 650, whose vid and pid contain hex letters.
  devices.RegisterMode(0x04D9, 0x00AB, 0, L"other mouse", 650, kModeCable, L"");
  SessionState state;
  RecordingHost host;
  DeviceLink link(devices, state, host);
  DeviceModeEntry row = Row(0x00AB, kModeCable);
  row.vid = 0x04D9;
  row.device_type = 650;
  link.SetCatalogue({row});
  link.RefreshDeviceList();
  ASSERT_TRUE(link.Catalogue()[0].connected);

  // The name's lower-case "04d9:00ab" can only match the row's 04D9 and 00AB after upper-casing.
  link.OnDeviceRemoval("/sys/devices/0003:04d9:00ab.0001/hidraw/hidraw5");
  EXPECT_EQ(host.Tasks(), std::vector<std::string>{"task 3"});
  EXPECT_EQ(link.LastChangeDeviceType(), 650);
  EXPECT_FALSE(link.Catalogue()[0].connected);
}

TEST(DeviceLink, ArrivalUsesTheFirstRowWhoseInterfaceTextOccurs) {
  struct Case {
    const char* name;
    std::wstring hid_interface;
    bool scans;
  };
  // The receiver's vendor collection is .../hidraw/hidraw22.
  const Case cases[] = {
      {"empty text: every arrival is checked", L"", true},
      {"upper case occurs in the upper-cased name", L"HIDRAW22", true},
      {"lower case never matches", L"hidraw22", false},
      {"matches only the mouse collection", L"HIDRAW20", false},
  };
  for (const auto& c : cases) {
    LinkRig rig(VirtualArrangement::kCable, c.hid_interface);
    rig.rig.mouse->Plug(Identity::kReceiver);
    // The interface text is looked for in the upper-cased arrival name, so "HIDRAW22" matches
    // .../hidraw22, "hidraw22" never does, and empty text matches every arrival.
    EXPECT_EQ(DispatchAll(rig).size(), c.scans ? 1u : 0u) << c.name;
  }
}

TEST(DeviceLink, ArrivalOfAnUnreadableInterfacePostsNothing) {
  LinkRig rig(VirtualArrangement::kCable);
  // The path names the catalogue's vid and pid but no interface the rig can read.
  rig.link.OnDeviceArrival("/sys/devices/virtual/unknown/0003:1209:0001.0099/hidraw/hidraw99");
  EXPECT_TRUE(rig.host.Tasks().empty());
  EXPECT_EQ(rig.link.LastChangeKind(), DeviceChangeRecord::kNone);
  EXPECT_EQ(rig.link.LastChangeDeviceType(), kMouseType) << "the matching row was still noted";
}

TEST(DeviceLink, UnrelatedNotificationsAreIgnored) {
  LinkRig rig(VirtualArrangement::kBoth, L"HIDRAW12");
  rig.Refresh();
  rig.host.Clear();
  // Vid 046D matches no row, so neither the arrival nor the removal reaches the host.
  rig.link.OnDeviceArrival("/sys/devices/pci0000:00/0003:046D:C077.0001/hidraw/hidraw1");
  rig.link.OnDeviceRemoval("/sys/devices/pci0000:00/0003:046D:C077.0001/hidraw/hidraw1");
  EXPECT_TRUE(rig.host.Calls().empty());
}

TEST(DeviceLink, HotPlugHandlerAndRefreshShareTheConnectedFlagsSafely) {
  LinkRig rig(VirtualArrangement::kBoth);
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    // The UI thread keeps removing and re-adding the cable row's path and reading Online while the
    // main thread refreshes.
    const std::string cable = rig.rig.mouse->VendorPath(Identity::kCable);
    while (!stop) {
      rig.link.OnDeviceRemoval(cable);
      rig.link.OnDeviceArrival(cable);
      (void)rig.link.Online();
    }
  });
  for (int i = 0; i < 5; ++i) rig.Refresh();
  // stop is atomic so the loop sees it; the join waits for the thread before the final refresh, so
  // nothing else changes the flags afterwards.
  stop = true;
  ui.join();
  // A last refresh with no other thread running sets the flag from the rig, where the cable is
  // still plugged.
  rig.link.RefreshDeviceList();
  EXPECT_TRUE(rig.link.Catalogue()[0].connected) << "the last refresh decides";
}

}  // namespace
}  // namespace corvid
