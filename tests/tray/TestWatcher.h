/*
 * TestWatcher opens its own user-bus connection, serves the watcher interface at
 * /StatusNotifierWatcher, takes the well-known name and starts a thread that both answers bus
 * calls and sends host-change signals. Because that thread does all the serving, a tray's register
 * calls are answered while the test waits. Recorded items cross between threads under a mutex, and
 * the host flags are atomics. TrayHostClient is a separate connection that makes blocking calls on
 * an item's /StatusNotifierItem and /MenuBar objects. Both reach whatever bus sd_bus_open_user
 * finds, which is the one DBUS_SESSION_BUS_ADDRESS names when that variable is set.
 */
#pragma once
// A StatusNotifierWatcher of the test's own on the private bus (a thread serving
// org.kde.StatusNotifierWatcher), and a client connection that plays the tray host: it reads
// the item's properties, clicks it and opens and uses its menu.

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvid::testing {

class TestWatcher {
 public:
  explicit TestWatcher(bool host_registered = true) : host_registered_(host_registered) {}
  ~TestWatcher() { Stop(); }

  // Each step returns false as soon as it fails, leaving whatever was opened for Stop to release.
  // A request_name with no flags fails if another client already holds the name.
  bool Start() {
    if (sd_bus_open_user(&bus_) < 0) return false;
    if (sd_bus_add_object_vtable(bus_, &slot_, "/StatusNotifierWatcher", kName, kVtable, this) < 0) return false;
    if (sd_bus_request_name(bus_, kName, 0) < 0) return false;
    thread_ = std::thread([this] {
      while (!stop_) {
        // The test thread only stores the request. exchange(-1) consumes it exactly once, so the
        // signal is sent from the thread that owns the connection. The flag changes before the
        // signal, so a host that reads the property after the signal sees the new value.
        if (const int host = pending_host_.exchange(-1); host >= 0) {
          host_registered_ = host == 1;
          sd_bus_emit_signal(bus_, "/StatusNotifierWatcher", kName,
                             host == 1 ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered", "");
        }
        // A positive result means a message was handled, so the loop processes again right away.
        // Zero means idle, and the wait of up to 50,000 µs (50 ms) bounds how long stop_ and a
        // pending host change can wait. A negative result, such as from a dead bus, ends the
        // thread.
        const int r = sd_bus_process(bus_, nullptr);
        if (r < 0) break;
        if (r == 0) sd_bus_wait(bus_, 50000);
      }
    });
    return true;
  }
  // The serving thread is joined before the connection it uses is released. Both unref calls
  // return null, so a second Stop finds nothing left to free.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    slot_ = sd_bus_slot_unref(slot_);
    if (bus_) bus_ = sd_bus_flush_close_unref(bus_);
  }

  // A tray host registers (or goes away) with the watcher, which says so on the bus.
  void SetHost(bool registered) { pending_host_ = registered ? 1 : 0; }

  // Returns a copy taken under the lock, so the test can iterate it while the serving thread keeps
  // appending.
  std::vector<std::string> Items() {
    std::lock_guard lock(mutex_);
    return items_;
  }

 private:
  static constexpr char kName[] = "org.kde.StatusNotifierWatcher";

  // Runs on the serving thread. It records the string argument exactly as the tray sent it and
  // replies with an empty return.
  static int Register(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<TestWatcher*>(data);
    const char* service = nullptr;
    sd_bus_message_read(m, "s", &service);
    {
      std::lock_guard lock(self->mutex_);
      self->items_.push_back(service);
    }
    return sd_bus_reply_method_return(m, "");
  }
  // Registration of a host is only acknowledged; the host state changes solely through SetHost.
  static int RegisterHost(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }
  static int HostRegistered(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                            sd_bus_error*) {
    return sd_bus_message_append(reply, "b", static_cast<TestWatcher*>(data)->host_registered_.load() ? 1 : 0);
  }
  // The RegisteredStatusNotifierItems property always answers with an empty array. The recorded
  // list is reachable only through the member Items().
  static int Items(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "as", 0);
  }
  static int Version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "i", 0);
  }

  // Signatures: Register takes one string and returns nothing. The HostRegistered and
  // HostUnregistered signals carry no arguments, which matches the empty signature used when they
  // are emitted.
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", Register, 0),
      SD_BUS_METHOD("RegisterStatusNotifierHost", "s", "", RegisterHost, 0),
      SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", Items, 0, 0),
      SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", HostRegistered, 0, 0),
      SD_BUS_PROPERTY("ProtocolVersion", "i", Version, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
      SD_BUS_SIGNAL("StatusNotifierHostRegistered", "", 0),
      SD_BUS_SIGNAL("StatusNotifierHostUnregistered", "", 0),
      SD_BUS_VTABLE_END,
  };

  std::atomic<bool> host_registered_;
  // -1 means no change is pending; 0 and 1 ask for the unregistered and registered states.
  std::atomic<int> pending_host_{-1};
  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  // Guards items_ only; the host flags are atomics and need no lock.
  std::mutex mutex_;
  std::vector<std::string> items_;
};

// The tray host's side of the conversation, with blocking calls.
class TrayHostClient {
 public:
  // If the connection fails, bus_ stays null and Connected() reports false.
  TrayHostClient() { sd_bus_open_user(&bus_); }
  ~TrayHostClient() {
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool Connected() const { return bus_ != nullptr; }

  // Returns an empty string on any failure. sd-bus allocates value for the caller to free, and
  // free on null does nothing.
  std::string StringProperty(const std::string& service, const char* name) {
    char* value = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::string result;
    if (sd_bus_get_property_string(bus_, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", name,
                                   &error, &value) >= 0) {
      result = value;
    }
    free(value);
    sd_bus_error_free(&error);
    return result;
  }

  // path points into the reply message, so it is copied into result before the message is
  // released.
  std::string MenuPath(const std::string& service) {
    sd_bus_message* reply = nullptr;
    const char* path = "";
    std::string result;
    if (sd_bus_get_property(bus_, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Menu", nullptr,
                            &reply, "o") >= 0 &&
        sd_bus_message_read(reply, "o", &path) >= 0) {
      result = path;
    }
    sd_bus_message_unref(reply);
    return result;
  }

  // The first picture of IconPixmap: width, height, bytes.
  bool Pixmap(const std::string& service, int& width, int& height, std::vector<uint8_t>& bytes) {
    // The steps short-circuit: they enter the outer array, then the first struct, then read width
    // and height, then the byte array. Only the first picture is read. The bytes point into the
    // reply and are copied before it is released.
    sd_bus_message* reply = nullptr;
    bool read = sd_bus_get_property(bus_, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                    "IconPixmap", nullptr, &reply, "a(iiay)") >= 0 &&
                sd_bus_message_enter_container(reply, 'a', "(iiay)") > 0 &&
                sd_bus_message_enter_container(reply, 'r', "iiay") > 0 &&
                sd_bus_message_read(reply, "ii", &width, &height) > 0;
    const void* data = nullptr;
    size_t size = 0;
    read = read && sd_bus_message_read_array(reply, 'y', &data, &size) >= 0;
    if (read) bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    sd_bus_message_unref(reply);
    return read;
  }

  // The tooltip's title.
  std::string ToolTipTitle(const std::string& service) {
    // ToolTip is (icon name, pixmaps, title, body). The pixmap array is skipped so the two strings
    // after it can be read, and title is copied before the reply is released.
    sd_bus_message* reply = nullptr;
    const char *icon = nullptr, *title = "", *body = nullptr;
    std::string result;
    if (sd_bus_get_property(bus_, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ToolTip",
                            nullptr, &reply, "(sa(iiay)ss)") >= 0 &&
        sd_bus_message_enter_container(reply, 'r', "sa(iiay)ss") > 0 && sd_bus_message_read(reply, "s", &icon) > 0 &&
        sd_bus_message_skip(reply, "a(iiay)") >= 0 && sd_bus_message_read(reply, "ss", &title, &body) > 0) {
      result = title;
    }
    sd_bus_message_unref(reply);
    return result;
  }

  // True only when the item sends a successful reply; any reply values are discarded.
  bool Activate(const std::string& service, int x, int y) {
    return Call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", "ii", x, y);
  }
  bool ContextMenu(const std::string& service, int x, int y) {
    return Call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu", "ii", x, y);
  }

  struct MenuItem {
    int id;
    std::string label;
  };
  // AboutToShow then GetLayout of the root, as a host opening the menu does; the revision too.
  std::vector<MenuItem> OpenMenu(const std::string& service, uint32_t* revision = nullptr) {
    // AboutToShow's result is ignored. GetLayout from root 0, with unlimited depth and no property
    // filter, returns a revision and then the root as (id, properties, children). Each child is a
    // variant that wraps the same struct. Only the id and "label" are kept for each child, and its
    // own children are skipped. The exits close the dict entry, the property array, the struct and
    // the variant, in that order. If the call fails, rev stays 0 and the list stays empty.
    Call(service, "/MenuBar", "com.canonical.dbusmenu", "AboutToShow", "i", 0);
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::vector<MenuItem> items;
    uint32_t rev = 0;
    int root = -1;
    if (sd_bus_call_method(bus_, service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout", &error, &reply,
                           "iias", 0, -1, 0) >= 0 &&
        sd_bus_message_read(reply, "u", &rev) > 0 && sd_bus_message_enter_container(reply, 'r', "ia{sv}av") > 0 &&
        sd_bus_message_read(reply, "i", &root) > 0 && sd_bus_message_skip(reply, "a{sv}") >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "v") > 0) {
      while (sd_bus_message_enter_container(reply, 'v', "(ia{sv}av)") > 0) {
        MenuItem item{0, {}};
        sd_bus_message_enter_container(reply, 'r', "ia{sv}av");
        sd_bus_message_read(reply, "i", &item.id);
        sd_bus_message_enter_container(reply, 'a', "{sv}");
        while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
          const char* key = nullptr;
          sd_bus_message_read(reply, "s", &key);
          if (std::string(key) == "label") {
            const char* label = nullptr;
            sd_bus_message_read(reply, "v", "s", &label);
            item.label = label;
          } else {
            sd_bus_message_skip(reply, "v");
          }
          sd_bus_message_exit_container(reply);
        }
        sd_bus_message_exit_container(reply);
        sd_bus_message_skip(reply, "av");
        sd_bus_message_exit_container(reply);
        sd_bus_message_exit_container(reply);
        items.push_back(item);
      }
    }
    if (revision) *revision = rev;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return items;
  }

  bool Click(const std::string& service, int id) {
    // A dbusmenu Event carries the item id, "clicked", an empty string variant and timestamp 0.
    // The result is false when the item returns an error, as for an unknown id.
    return Call(service, "/MenuBar", "com.canonical.dbusmenu", "Event", "isvu", id, "clicked", "s", "", 0u);
  }

  // Asks the bus driver whether some client owns the name; a failed call also yields false.
  bool HasOwner(const std::string& name) {
    int has = 0;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", nullptr, &reply, "s", name.c_str()) >= 0) {
      sd_bus_message_read(reply, "b", &has);
    }
    sd_bus_message_unref(reply);
    return has != 0;
  }

 private:
  // Passes the arguments to sd_bus_call_method's variadic list, discards the reply and frees the
  // error, keeping only whether the call succeeded.
  template <typename... Args>
  bool Call(const std::string& service, const char* path, const char* interface, const char* method,
            const char* signature, Args... args) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const bool ok = sd_bus_call_method(bus_, service.c_str(), path, interface, method, &error, nullptr, signature,
                                       args...) >= 0;
    sd_bus_error_free(&error);
    return ok;
  }

  sd_bus* bus_ = nullptr;
};

}  // namespace corvid::testing
