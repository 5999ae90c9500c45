// The StatusNotifierItem: the item's properties and methods under /StatusNotifierItem, its
// menu under /MenuBar (com.canonical.dbusmenu), registered with org.kde.StatusNotifierWatcher
// whenever one owns that name. Every sd-bus call happens on the tray's thread.

#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/Text.h"
#include "platform/tray/TrayBackends.h"
#include "platform/tray/TrayThread.h"

namespace corvid {

namespace {

// The watcher's well-known name: the item registers with its owner and follows its changes.
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";
// Both the pause between connection attempts and the longest single wait in poll.
constexpr auto kReconnectPause = std::chrono::milliseconds(500);

// Process-wide, so two trays in one process get different service names.
std::atomic<int> g_item_counter{0};

}  // namespace

// The tray's thread and its bus state. The fields marked thread-only are touched only by Run and
// the sd-bus callbacks it dispatches.
struct StatusNotifierTray::Impl : TrayThread {
  using TrayThread::TrayThread;
  // Called with true when a watcher accepts the item and false when it is lost or absent.
  std::function<void(bool)> on_watcher;
  std::string service;  // our well-known name on the bus

  // Thread-only state.
  sd_bus* bus = nullptr;
  // Item object, menu object, NameOwnerChanged match, host-registered match and host-unregistered
  // match, in that order.
  sd_bus_slot* slots[5] = {};
  bool named = false;       // the service name is ours
  bool registered = false;  // a watcher took the item
  // An int rather than a bool, so the very first report always goes through, whichever way it
  // goes.
  int watcher_reported = -1;  // what on_watcher heard last: -1 nothing yet
  // Raised on every menu change and sent in LayoutUpdated and in each GetLayout reply.
  uint32_t menu_revision = 1;
  // Menu id n refers to menu_items[n - 1]; id 0 is the root.
  std::vector<TrayMenuItem> menu_items;

  void Run();
  bool Connect();
  void Disconnect();
  void Apply();
  void RegisterWithWatcher();
  void SetRegistered(bool now);
  void ReportWatcher(bool taken);
  void SetHostPresent(bool now);
  void ReadHostPresent();
  void RefreshMenu();

  // sd-bus callbacks.
  static int OnNameOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnHostSignal(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnRegistered(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnHostProperty(sd_bus_message* m, void* data, sd_bus_error*);
};

namespace {

using Impl = StatusNotifierTray::Impl;

// Every vtable and match is registered with this as userdata.
Impl* Of(void* data) { return static_cast<Impl*>(data); }

int GetString(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* data,
              sd_bus_error*) {
  const Impl* self = Of(data);
  const std::string name = property;
  std::string value;
  // The property name picks the value; any name not listed gets an empty string.
  if (name == "Category") value = "ApplicationStatus";
  else if (name == "Id") value = self->setup.id;
  else if (name == "Title") value = WideToUtf8(TrayTooltip(self->setup.tooltip));
  else if (name == "Status") value = "Active";
  else if (name == "IconName") value = self->setup.icon_name;
  return sd_bus_message_append(reply, "s", value.c_str());
}

int AppendPixmaps(sd_bus_message* reply, const TrayImage& image) {
  int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
  // An empty image, or one whose pixel count is not width * height (16x16 needs 256), still yields
  // a valid but empty array.
  if (r < 0 || image.argb.empty() || image.argb.size() != size_t(image.width) * size_t(image.height)) {
    return r < 0 ? r : sd_bus_message_close_container(reply);
  }
  // ARGB32 in network byte order.
  std::vector<uint8_t> bytes;
  bytes.reserve(image.argb.size() * 4);
  for (const uint32_t pixel : image.argb) {
    // Shifting from 24 down writes alpha first, so 0xFF112233 becomes FF 11 22 33 whatever the
    // host's byte order.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(pixel >> shift));
  }
  if ((r = sd_bus_message_open_container(reply, 'r', "iiay")) < 0) return r;
  if ((r = sd_bus_message_append(reply, "ii", image.width, image.height)) < 0) return r;
  if ((r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size())) < 0) return r;
  if ((r = sd_bus_message_close_container(reply)) < 0) return r;
  // Closes the outer array opened at the top.
  return sd_bus_message_close_container(reply);
}

int GetPixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*) {
  return AppendPixmaps(reply, Of(data)->setup.image);
}

int GetToolTip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*) {
  const Impl* self = Of(data);
  // Icon name, pixmaps, title and an empty description.
  int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
  if (r < 0) return r;
  if ((r = sd_bus_message_append(reply, "s", self->setup.icon_name.c_str())) < 0) return r;
  if ((r = AppendPixmaps(reply, self->setup.image)) < 0) return r;
  if ((r = sd_bus_message_append(reply, "ss", WideToUtf8(TrayTooltip(self->setup.tooltip)).c_str(), "")) < 0) return r;
  return sd_bus_message_close_container(reply);
}

int GetMenuPath(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "o", kMenuPath);
}

int GetFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  // ItemIsMenu is false, so hosts send Activate on a primary click and find the menu through the
  // Menu property.
  return sd_bus_message_append(reply, "b", 0);
}

int GetZero(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", 0);
}

int Activate(sd_bus_message* m, void* data, sd_bus_error*) {
  int x = 0, y = 0;
  // A failed read leaves the position at 0,0; the call is still answered.
  sd_bus_message_read(m, "ii", &x, &y);
  Of(data)->Send({TrayEventKind::kActivate, 0, x, y});
  return sd_bus_reply_method_return(m, "");
}

int ContextMenu(sd_bus_message* m, void* data, sd_bus_error*) {
  int x = 0, y = 0;
  sd_bus_message_read(m, "ii", &x, &y);
  Of(data)->Send({TrayEventKind::kContextMenu, 0, x, y});
  return sd_bus_reply_method_return(m, "");
}

// Accepts SecondaryActivate and Scroll and does nothing with them.
int Ignore(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

const sd_bus_vtable kItemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("WindowId", "i", GetZero, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", GetPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", GetToolTip, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ItemIsMenu", "b", GetFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", GetMenuPath, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", Activate, 0),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", Ignore, 0),
    SD_BUS_METHOD("ContextMenu", "ii", "", ContextMenu, 0),
    SD_BUS_METHOD("Scroll", "is", "", Ignore, 0),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

// --- the menu: item 0 is the root, items 1..n the owner's entries in order.

bool IsMenuId(const Impl* self, int id) { return id >= 0 && id <= static_cast<int>(self->menu_items.size()); }

// The root carries only children-display; each entry carries its label and is always enabled and
// visible.
int AppendItemProperties(sd_bus_message* reply, const Impl* self, int id) {
  if (id == 0) return sd_bus_message_append(reply, "a{sv}", 1, "children-display", "s", "submenu");
  const std::string label = WideToUtf8(self->menu_items[id - 1].text);
  // The 3 is the number of dictionary entries that follow.
  return sd_bus_message_append(reply, "a{sv}", 3, "label", "s", label.c_str(), "enabled", "b", 1, "visible", "b", 1);
}

int AppendLayout(sd_bus_message* reply, const Impl* self, int id, int depth) {
  int r = sd_bus_message_open_container(reply, 'r', "ia{sv}av");
  if (r < 0) return r;
  if ((r = sd_bus_message_append(reply, "i", id)) < 0) return r;
  if ((r = AppendItemProperties(reply, self, id)) < 0) return r;
  if ((r = sd_bus_message_open_container(reply, 'a', "v")) < 0) return r;
  // Only the root has children, and depth 0 means the node alone; -1 descends without limit.
  if (id == 0 && depth != 0) {
    for (int child = 1; child <= static_cast<int>(self->menu_items.size()); ++child) {
      if ((r = sd_bus_message_open_container(reply, 'v', "(ia{sv}av)")) < 0) return r;
      if ((r = AppendLayout(reply, self, child, depth - 1)) < 0) return r;
      if ((r = sd_bus_message_close_container(reply)) < 0) return r;
    }
  }
  if ((r = sd_bus_message_close_container(reply)) < 0) return r;
  return sd_bus_message_close_container(reply);
}

int GetLayout(sd_bus_message* m, void* data, sd_bus_error* error) {
  Impl* self = Of(data);
  int parent = 0, depth = -1;
  if (int r = sd_bus_message_read(m, "ii", &parent, &depth); r < 0) return r;
  // A request for the root first refreshes the entries, which may raise the revision and emit
  // LayoutUpdated.
  if (parent == 0) self->RefreshMenu();
  if (!IsMenuId(self, parent)) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no such menu item");
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = sd_bus_message_append(reply, "u", self->menu_revision);
  if (r >= 0) r = AppendLayout(reply, self, parent, depth);
  // The reply is built by hand because the layout varies in shape; a non-negative result tells
  // sd-bus the call was answered here.
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int GetGroupProperties(sd_bus_message* m, void* data, sd_bus_error*) {
  Impl* self = Of(data);
  std::vector<int> ids;
  int r = sd_bus_message_enter_container(m, 'a', "i");
  // Reading stops at the end of the id array, where read returns 0, or on an error. The property
  // names filter is ignored.
  for (int id = 0; r >= 0 && sd_bus_message_read(m, "i", &id) > 0;) ids.push_back(id);
  sd_bus_message* reply = nullptr;
  if ((r = sd_bus_message_new_method_return(m, &reply)) < 0) return r;
  r = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
  for (const int id : ids) {
    // Unknown ids are skipped silently, and after an error no further entries are appended.
    if (r < 0 || !IsMenuId(self, id)) continue;
    r = sd_bus_message_open_container(reply, 'r', "ia{sv}");
    if (r >= 0) r = sd_bus_message_append(reply, "i", id);
    if (r >= 0) r = AppendItemProperties(reply, self, id);
    if (r >= 0) r = sd_bus_message_close_container(reply);
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int GetMenuProperty(sd_bus_message* m, void* data, sd_bus_error* error) {
  const Impl* self = Of(data);
  int id = 0;
  const char* name = nullptr;
  if (int r = sd_bus_message_read(m, "is", &id, &name); r < 0) return r;
  // Only the label of an entry can be read; the root has none.
  if (id < 1 || !IsMenuId(self, id) || std::string(name) != "label") {
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no such property");
  }
  return sd_bus_reply_method_return(m, "v", "s", WideToUtf8(self->menu_items[id - 1].text).c_str());
}

void Clicked(const Impl* self, int id, const char* event) {
  // Only "clicked" on an entry becomes a command; other events are accepted and dropped.
  if (std::string(event) == "clicked" && id >= 1 && IsMenuId(self, id)) {
    self->Send({TrayEventKind::kMenuCommand, self->menu_items[id - 1].command});
  }
}

int Event(sd_bus_message* m, void* data, sd_bus_error* error) {
  int id = 0;
  const char* event = nullptr;
  if (int r = sd_bus_message_read(m, "is", &id, &event); r < 0) return r;
  if (!IsMenuId(Of(data), id)) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no such menu item");
  Clicked(Of(data), id, event);
  return sd_bus_reply_method_return(m, "");
}

int EventGroup(sd_bus_message* m, void* data, sd_bus_error*) {
  int r = sd_bus_message_enter_container(m, 'a', "(isvu)");
  // Entering returns 0 at the end of the array, which ends the loop.
  while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "isvu")) > 0) {
    int id = 0;
    const char* event = nullptr;
    if (sd_bus_message_read(m, "is", &id, &event) < 0) break;
    // Skips the event's data and timestamp, which are not used.
    sd_bus_message_skip(m, "vu");
    sd_bus_message_exit_container(m);
    Clicked(Of(data), id, event);
  }
  // Answers with an empty list of id errors.
  return sd_bus_reply_method_return(m, "ai", 0);
}

int AboutToShow(sd_bus_message* m, void* data, sd_bus_error*) {
  Impl* self = Of(data);
  int id = 0;
  sd_bus_message_read(m, "i", &id);
  const uint32_t before = self->menu_revision;
  if (id == 0) self->RefreshMenu();
  // True tells the host that the layout changed and should be fetched again.
  return sd_bus_reply_method_return(m, "b", self->menu_revision != before);
}

int AboutToShowGroup(sd_bus_message* m, void* data, sd_bus_error*) {
  Of(data)->RefreshMenu();
  // Reports the root as needing an update (one-element array holding 0) and no id errors.
  return sd_bus_reply_method_return(m, "aiai", 1, 0, 0);
}

int GetVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  // Reports version 3 of the dbusmenu interface.
  return sd_bus_message_append(reply, "u", 3u);
}

int GetMenuString(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*,
                  sd_bus_error*) {
  // TextDirection reads "ltr"; Status reads "normal".
  return sd_bus_message_append(reply, "s", std::string(property) == "TextDirection" ? "ltr" : "normal");
}

int GetThemePath(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  // An empty list of theme paths.
  return sd_bus_message_append(reply, "as", 0);
}

const sd_bus_vtable kMenuVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", GetVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", GetMenuString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", GetMenuString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", GetThemePath, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", GetLayout, 0),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", GetGroupProperties, 0),
    SD_BUS_METHOD("GetProperty", "is", "v", GetMenuProperty, 0),
    SD_BUS_METHOD("Event", "isvu", "", Event, 0),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", EventGroup, 0),
    SD_BUS_METHOD("AboutToShow", "i", "b", AboutToShow, 0),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", AboutToShowGroup, 0),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

void Impl::RefreshMenu() {
  // With no menu callback, the menu becomes empty.
  std::vector<TrayMenuItem> items = setup.menu ? setup.menu() : std::vector<TrayMenuItem>{};
  const bool same = items.size() == menu_items.size() &&
                    std::equal(items.begin(), items.end(), menu_items.begin(), [](const auto& a, const auto& b) {
                      // Entries compare by command and text only.
                      return a.command == b.command && a.text == b.text;
                    });
  if (same) return;
  menu_items = std::move(items);
  ++menu_revision;
  // Parent 0 asks the host to refetch the whole layout; without a bus only the revision moves.
  if (bus) sd_bus_emit_signal(bus, kMenuPath, kMenuInterface, "LayoutUpdated", "ui", menu_revision, 0);
}

void Impl::SetHostPresent(bool now) {
  now = now && want_shown;  // an answer that arrives after Remove() shows nothing
  // The exchange makes each real change send exactly one kHostChanged, and HostPresent reads the
  // same atomic from other threads.
  if (host_present.exchange(now) != now) Send({TrayEventKind::kHostChanged});
}

void Impl::ReportWatcher(bool taken) {
  // Repeats are dropped: failed reconnect attempts every 500 ms report false only once.
  if (watcher_reported == int(taken)) return;
  watcher_reported = int(taken);
  if (on_watcher) on_watcher(taken);
}

void Impl::SetRegistered(bool now) {
  registered = now;
  // Losing the watcher also clears host presence.
  if (!now) SetHostPresent(false);
  ReportWatcher(now);
}

int Impl::OnHostProperty(sd_bus_message* m, void* data, sd_bus_error*) {
  Impl* self = Of(data);
  int present = 1;  // a watcher that cannot say counts as showing the item
  // On a method error, present stays 1; otherwise the bool is read out of its variant.
  if (!sd_bus_message_is_method_error(m, nullptr)) sd_bus_message_read(m, "v", "b", &present);
  // An answer arriving after registration was lost changes nothing.
  if (self->registered) self->SetHostPresent(present != 0);
  return 0;
}

void Impl::ReadHostPresent() {
  // Asynchronous: the answer reaches OnHostProperty during a later sd_bus_process on this thread.
  sd_bus_call_method_async(bus, nullptr, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                           OnHostProperty, this, "ss", kWatcherName, "IsStatusNotifierHostRegistered");
}

int Impl::OnRegistered(sd_bus_message* m, void* data, sd_bus_error*) {
  Impl* self = Of(data);
  // Name and wish are checked again because either may have changed while the call was pending.
  const bool taken = !sd_bus_message_is_method_error(m, nullptr) && self->named && self->want_shown;
  self->SetRegistered(taken);
  if (taken) self->ReadHostPresent();
  return 0;
}

void Impl::RegisterWithWatcher() {
  sd_bus_call_method_async(bus, nullptr, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           OnRegistered, this, "s", service.c_str());
}

int Impl::OnNameOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*) {
  Impl* self = Of(data);
  const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
  // The match catches name changes for every bus name, so all but the watcher's are dropped here.
  if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0 || std::string(name) != kWatcherName) return 0;
  // An empty new owner means the name was dropped.
  if (new_owner && *new_owner) {
    if (self->named) self->RegisterWithWatcher();  // a tray host came up after us
  } else {
    self->SetRegistered(false);
  }
  return 0;
}

int Impl::OnHostSignal(sd_bus_message* m, void* data, sd_bus_error*) {
  Impl* self = Of(data);
  // The signal's member name tells registered from unregistered.
  if (self->registered) self->SetHostPresent(std::string(sd_bus_message_get_member(m)) == "StatusNotifierHostRegistered");
  return 0;
}

bool Impl::Connect() {
  if (sd_bus_open_user(&bus) < 0) {
    // Reset so that Run sees no bus and tries again after the pause.
    bus = nullptr;
    return false;
  }
  // The chain stops at the first failure; slots not yet filled stay null for Disconnect.
  const bool ok =
      sd_bus_add_object_vtable(bus, &slots[0], kItemPath, kItemInterface, kItemVtable, this) >= 0 &&
      sd_bus_add_object_vtable(bus, &slots[1], kMenuPath, kMenuInterface, kMenuVtable, this) >= 0 &&
      sd_bus_match_signal(bus, &slots[2], "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameOwnerChanged", OnNameOwnerChanged, this) >= 0 &&
      sd_bus_match_signal(bus, &slots[3], kWatcherName, kWatcherPath, kWatcherName, "StatusNotifierHostRegistered",
                          OnHostSignal, this) >= 0 &&
      sd_bus_match_signal(bus, &slots[4], kWatcherName, kWatcherPath, kWatcherName, "StatusNotifierHostUnregistered",
                          OnHostSignal, this) >= 0;
  if (!ok) Disconnect();
  return ok;
}

void Impl::Disconnect() {
  // Unref returns null, so every slot is cleared as it is released.
  for (sd_bus_slot*& slot : slots) slot = sd_bus_slot_unref(slot);
  // Pending messages are flushed before the connection closes.
  if (bus) bus = sd_bus_flush_close_unref(bus);
  named = false;
  // Reports the watcher as lost and clears host presence.
  SetRegistered(false);
}

// Brings the bus in line with what the owner wants: name and registration, or neither.
void Impl::Apply() {
  if (!bus) return;
  if (want_shown && !named) {
    // With no flags the name is neither taken over nor queued; a failure leaves named false, and
    // Apply tries again on every loop turn.
    named = sd_bus_request_name(bus, service.c_str(), 0) >= 0;
    if (named) RegisterWithWatcher();
  } else if (!want_shown && named) {
    // Dropping the name makes the watcher drop the item as well.
    sd_bus_release_name(bus, service.c_str());
    named = false;
    SetRegistered(false);
  }
}

void Impl::Run() {
  auto next_attempt = std::chrono::steady_clock::now();
  while (!stop) {
    // A new connection is tried at most once per pause.
    if (!bus && std::chrono::steady_clock::now() >= next_attempt) {
      next_attempt = std::chrono::steady_clock::now() + kReconnectPause;
      // Reporting false without a bus lets the owner fall back, since no watcher can take the
      // item.
      if (!Connect()) ReportWatcher(false);
    }
    // Runs on every turn, so Show and Remove take effect right after the wake.
    Apply();
    int timeout_ms = static_cast<int>(kReconnectPause.count());
    if (bus) {
      const int r = sd_bus_process(bus, nullptr);
      if (r < 0) {  // the bus went away
        Disconnect();
        continue;
      }
      // A processed message means more may be queued, so the loop runs again before sleeping.
      if (r > 0) continue;
    }
    // The wake descriptor comes first; the bus descriptor is polled only while connected.
    pollfd fds[2] = {{WakeFd(), POLLIN, 0}, {bus ? sd_bus_get_fd(bus) : -1, 0, 0}};
    if (bus) {
      fds[1].events = static_cast<short>(sd_bus_get_events(bus));
      uint64_t usec = 0;
      // The timeout is an absolute CLOCK_MONOTONIC time in microseconds; UINT64_MAX means none.
      if (sd_bus_get_timeout(bus, &usec) >= 0 && usec != UINT64_MAX) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t now_usec = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
        // Rounded up to whole milliseconds, so 1500 us left gives 2 ms, then capped at the pause.
        const uint64_t wait_ms = usec > now_usec ? (usec - now_usec + 999) / 1000 : 0;
        timeout_ms = static_cast<int>(std::min<uint64_t>(wait_ms, uint64_t(timeout_ms)));
      }
    }
    // The wake descriptor is drained only when it fired, so a bus event alone leaves it alone.
    if (poll(fds, bus ? 2 : 1, timeout_ms) > 0 && (fds[0].revents & POLLIN)) DrainWake();
  }
  // The name is released before the connection closes.
  if (bus && named) sd_bus_release_name(bus, service.c_str());
  Disconnect();
}

StatusNotifierTray::StatusNotifierTray(TrayIconSetup setup, std::function<void(bool)> on_watcher)
    : impl_(std::make_unique<Impl>(std::move(setup))) {
  impl_->on_watcher = std::move(on_watcher);
  // Process id and counter keep the name unique, for example "org.kde.StatusNotifierItem-4242-1".
  impl_->service = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++g_item_counter);
  // Started only after on_watcher and service are set, since Run reads both.
  impl_->Start([impl = impl_.get()] { impl->Run(); });
}

StatusNotifierTray::~StatusNotifierTray() = default;

void StatusNotifierTray::Show() { impl_->WantShown(true); }

void StatusNotifierTray::Remove() { impl_->WantShown(false); }

// Reads the atomic that the thread updates, so any thread may call it.
bool StatusNotifierTray::HostPresent() const { return impl_->host_present; }

std::unique_ptr<TrayIcon> MakeStatusNotifierTray(TrayIconSetup setup) {
  return std::make_unique<StatusNotifierTray>(std::move(setup));
}

}  // namespace corvid
