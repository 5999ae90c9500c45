// The desktop portal's file dialog: one method call that answers with a request object, then
// the request's Response signal with the chosen URIs once the user has decided.

#include <dbus/dbus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "platform/Text.h"
#include "platform/filechooser/FileChooser.h"

namespace corvid {
namespace {

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kFileChooserInterface[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
// Bounds only the wait for the method's reply, the request handle, not the time the user takes to
// choose.
constexpr int kCallTimeoutMs = 30000;
// The Response code for a completed choice; any other code means cancelled or ended otherwise.
constexpr uint32_t kResponseChosen = 0;

// A private session-bus connection, closed with the object.
class Bus {
 public:
  // The address is read on every open: libdbus remembers the session address of its first
  // connection for the whole process otherwise.
  Bus() {
    DBusError error;
    dbus_error_init(&error);
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // With an explicit address the registration has to be done by hand; it gives the connection
    // the unique name RequestPath depends on. A failed registration drops the connection.
    if (address && *address) {
      connection_ = dbus_connection_open_private(address, &error);
      if (connection_ && !dbus_bus_register(connection_, &error)) Drop();
    } else {
      // Without the variable libdbus finds the session bus itself and registers the connection.
      connection_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    }
    dbus_error_free(&error);
    // A lost bus then ends only this connection, not the whole process.
    if (connection_) dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  }
  ~Bus() { Drop(); }
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  DBusConnection* get() const { return connection_; }

  bool PortalRuns() const {
    if (!connection_) return false;
    DBusError error;
    dbus_error_init(&error);
    // Errors, such as a bus that has gone, count as no portal.
    const bool owned = dbus_bus_name_has_owner(connection_, kPortalName, &error);
    dbus_error_free(&error);
    return owned;
  }

 private:
  void Drop() {
    if (!connection_) return;
    // A private connection has to be closed before its last reference is dropped.
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }

  DBusConnection* connection_ = nullptr;
};

struct MessageRef {
  DBusMessage* message = nullptr;
  // Owns one reference; setting message to null marks it released by hand.
  ~MessageRef() {
    if (message) dbus_message_unref(message);
  }
};

void AppendString(DBusMessageIter* iter, const std::string& text) {
  const char* value = text.c_str();
  dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &value);
}

// One filter: (label, [(0, glob)]).
void AppendFilter(DBusMessageIter* iter, const std::string& label, const std::string& pattern) {
  DBusMessageIter filter, patterns, entry;
  dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &filter);
  AppendString(&filter, label);
  // Containers are closed innermost first, each with its parent's iterator.
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
  dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &entry);
  // 0 marks the pattern as a glob rather than a MIME type.
  const dbus_uint32_t glob = 0;
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_UINT32, &glob);
  AppendString(&entry, pattern);
  dbus_message_iter_close_container(&patterns, &entry);
  dbus_message_iter_close_container(&filter, &patterns);
  dbus_message_iter_close_container(iter, &filter);
}

// Opens a{sv} entry `key` with a variant of `signature`; the caller writes the value into
// `value` and closes with CloseOption.
struct Option {
  // One Option is reused for each dictionary entry; OpenOption overwrites both iterators.
  DBusMessageIter entry, value;
};
void OpenOption(DBusMessageIter* dict, Option& option, const char* key, const char* signature) {
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &option.entry);
  AppendString(&option.entry, key);
  dbus_message_iter_open_container(&option.entry, DBUS_TYPE_VARIANT, signature, &option.value);
}
void CloseOption(DBusMessageIter* dict, Option& option) {
  dbus_message_iter_close_container(&option.entry, &option.value);
  dbus_message_iter_close_container(dict, &option.entry);
}

void AppendOptions(DBusMessageIter* args, const FileChoice& choice, const std::string& token) {
  const std::string label = WideToUtf8(choice.filter_name);
  const std::string pattern = WideToUtf8(choice.pattern);
  DBusMessageIter dict;
  dbus_message_iter_open_container(args, DBUS_TYPE_ARRAY, "{sv}", &dict);
  Option option;
  // handle_token must be the token RequestPath used, so the portal's request object lands where
  // the Response match already waits.
  OpenOption(&dict, option, "handle_token", "s");
  AppendString(&option.value, token);
  CloseOption(&dict, option);

  OpenOption(&dict, option, "modal", "b");
  const dbus_bool_t modal = TRUE;
  dbus_message_iter_append_basic(&option.value, DBUS_TYPE_BOOLEAN, &modal);
  CloseOption(&dict, option);

  // One filter in the list, and the same filter again as current_filter so it is selected from the
  // start.
  OpenOption(&dict, option, "filters", "a(sa(us))");
  DBusMessageIter filters;
  dbus_message_iter_open_container(&option.value, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
  AppendFilter(&filters, label, pattern);
  dbus_message_iter_close_container(&option.value, &filters);
  CloseOption(&dict, option);

  OpenOption(&dict, option, "current_filter", "(sa(us))");
  AppendFilter(&option.value, label, pattern);
  CloseOption(&dict, option);

  // current_name is sent only for a save with a suggested name.
  if (choice.save && !choice.suggested_name.empty()) {
    OpenOption(&dict, option, "current_name", "s");
    AppendString(&option.value, WideToUtf8(choice.suggested_name));
    CloseOption(&dict, option);
  }
  dbus_message_iter_close_container(args, &dict);
}

// The request object the portal will answer on: its path is made of our unique name and the
// token, so the signal can be awaited before the call is even sent.
std::string RequestPath(DBusConnection* connection, const std::string& token) {
  // The unique name, without its leading colon and with dots as underscores, plus the token:
  // ":1.42" with "corvid1234_1" gives "/org/freedesktop/portal/desktop/request/1_42/corvid1234_1".
  std::string sender = dbus_bus_get_unique_name(connection);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void WatchResponse(DBusConnection* connection, const std::string& path) {
  const std::string rule = "type='signal',interface='" + std::string(kRequestInterface) +
                           "',member='Response',path='" + path + "'";
  // With no error argument, libdbus does not wait for the bus to confirm the rule.
  dbus_bus_add_match(connection, rule.c_str(), nullptr);
}

// The first URI of the results dictionary ("uris": as).
std::optional<std::string> FirstUri(DBusMessageIter* results) {
  // Walks the a{sv} entries for the key "uris" and answers its first string; a wrongly typed
  // "uris" ends the search with nothing.
  if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return std::nullopt;
  DBusMessageIter dict;
  dbus_message_iter_recurse(results, &dict);
  for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::string(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return std::nullopt;
    dbus_message_iter_recurse(&variant, &uris);
    // An empty array reports no string type here, which also gives nothing.
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return std::nullopt;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return std::string(uri);
  }
  return std::nullopt;
}

// Waits for the Response of the request; nothing when it was cancelled or the portal went.
std::optional<std::wstring> AwaitResponse(Bus& bus, const std::string& path) {
  auto last_check = std::chrono::steady_clock::now();
  // Blocks at most 200 ms per round and turns false once the connection is lost, which ends the
  // wait with nothing.
  while (dbus_connection_read_write(bus.get(), 200)) {
    // Every queued message is popped; those that are not the awaited Response are released and
    // skipped.
    for (MessageRef m; (m.message = dbus_connection_pop_message(bus.get())) != nullptr;) {
      const bool response = dbus_message_is_signal(m.message, kRequestInterface, "Response") &&
                            dbus_message_get_path(m.message) && path == dbus_message_get_path(m.message);
      if (response) {
        DBusMessageIter args;
        // Starts at a non-chosen code; a Response without a leading uint32 yields nothing.
        dbus_uint32_t code = 1;
        if (!dbus_message_iter_init(m.message, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
          return std::nullopt;
        dbus_message_iter_get_basic(&args, &code);
        dbus_message_iter_next(&args);
        if (code != kResponseChosen) return std::nullopt;
        const auto uri = FirstUri(&args);
        return uri ? PathFromFileUri(*uri) : std::nullopt;
      }
      dbus_message_unref(m.message);
      m.message = nullptr;
    }
    // A portal that went away never answers; the user may take as long as they like otherwise.
    if (std::chrono::steady_clock::now() - last_check > std::chrono::seconds(2)) {
      // Checked at most every two seconds; a portal still running starts a new two-second span.
      if (!bus.PortalRuns()) return std::nullopt;
      last_check = std::chrono::steady_clock::now();
    }
  }
  return std::nullopt;
}

std::string NewToken() {
  static std::atomic<unsigned> counter{0};
  // Process id and an atomic counter keep tokens distinct across processes and across calls from
  // any thread; letters, digits and '_' fit an object path element.
  return "corvid" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

// The connection exists only for the question and closes on return.
bool PortalFileChooser::Available() { return Bus().PortalRuns(); }

std::optional<std::wstring> PortalFileChooser::Choose(const FileChoice& choice) {
  // The bus lives through the call and the wait, since the Response arrives on this connection
  // only.
  Bus bus;
  if (!bus.PortalRuns()) return std::nullopt;
  const std::string token = NewToken();
  std::string path = RequestPath(bus.get(), token);
  // The match is added before the call, so a Response sent right after the reply cannot be missed.
  WatchResponse(bus.get(), path);

  MessageRef call;
  call.message = dbus_message_new_method_call(kPortalName, kPortalPath, kFileChooserInterface,
                                              choice.save ? "SaveFile" : "OpenFile");
  if (!call.message) return std::nullopt;
  DBusMessageIter args;
  dbus_message_iter_init_append(call.message, &args);
  // The parent window in the portal's "x11:" form: id 0x3a00007 gives "x11:3a00007"; empty when
  // there is none.
  char parent[32] = "";
  if (choice.parent_window != 0) std::snprintf(parent, sizeof parent, "x11:%lx", choice.parent_window);
  AppendString(&args, parent);
  AppendString(&args, WideToUtf8(choice.title));
  AppendOptions(&args, choice, token);

  DBusError error;
  dbus_error_init(&error);
  MessageRef reply;
  // Blocks up to kCallTimeoutMs for the handle; an error or timeout yields nothing.
  reply.message = dbus_connection_send_with_reply_and_block(bus.get(), call.message, kCallTimeoutMs, &error);
  dbus_error_free(&error);
  if (!reply.message) return std::nullopt;
  const char* handle = nullptr;
  // The reply's handle decides: if it differs from the predicted path, that one is watched and
  // awaited, and the earlier match simply never fires.
  if (dbus_message_get_args(reply.message, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) && handle &&
      path != handle) {
    // Portals older than handle tokens choose the path themselves.
    path = handle;
    WatchResponse(bus.get(), path);
  }
  return AwaitResponse(bus, path);
}

}  // namespace corvid
