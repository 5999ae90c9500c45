// Choosing files: the portal's FileChooser against a fake portal on a private session bus, the
// zenity and kdialog helpers through stand-in scripts, and the order the system chooser tries
// them in.

#include "platform/filechooser/FileChooser.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "support/TempDir.h"

// Passed to posix_spawn so that dbus-daemon inherits the test's environment.
extern char** environ;

namespace corvid::testing {
namespace {

TEST(PathFromFileUri, DecodesLocalFileUris) {
  EXPECT_EQ(PathFromFileUri("file:///home/u/a.xml"), L"/home/u/a.xml");
  EXPECT_EQ(PathFromFileUri("file://localhost/tmp/x%20y.xml"), L"/tmp/x y.xml");
  EXPECT_EQ(PathFromFileUri("file:///tmp/%E5%AE%8F%20%C3%BC.xml"), L"/tmp/\u5B8F \u00FC.xml");
  EXPECT_EQ(PathFromFileUri("file:///tmp/100%"), L"/tmp/100%");
  EXPECT_EQ(PathFromFileUri("file:///tmp/a%00b"), std::nullopt) << "a NUL would cut the path";
  EXPECT_EQ(PathFromFileUri("https://example.invalid/a.xml"), std::nullopt);
  EXPECT_EQ(PathFromFileUri("file://"), std::nullopt);
}

TEST(CommandFileChooser, AsksTheHelpersWithTheFilter) {
  // The fields are: save, title, filter name, pattern, suggested name and parent window id.
  // kdialog gets the id 0x2a in decimal ("42") through --attach; zenity gets no id. Note the
  // filter order: zenity takes "name | pattern", kdialog takes "pattern|name".
  FileChoice save{true, L"Export", L"Profile (*.xml)", L"*.xml", L"\u5B8F.xml", 0x2a};
  EXPECT_EQ(CommandFileChooser::Arguments(CommandFileChooser::Tool::kZenity, save),
            (std::vector<std::string>{"zenity", "--file-selection", "--title=Export", "--file-filter=Profile (*.xml) | *.xml",
                                      "--save", "--confirm-overwrite", "--filename=\xE5\xAE\x8F.xml"}));
  EXPECT_EQ(CommandFileChooser::Arguments(CommandFileChooser::Tool::kKdialog, save),
            (std::vector<std::string>{"kdialog", "--title", "Export", "--attach", "42", "--getsavefilename",
                                      "\xE5\xAE\x8F.xml", "*.xml|Profile (*.xml)"}));
  // An open with no suggested name and window 0 gets no --attach, and kdialog is given "." as its
  // start point.
  FileChoice open{false, L"Import", L"Macros (*.xml)", L"*.xml", L"", 0};
  EXPECT_EQ(CommandFileChooser::Arguments(CommandFileChooser::Tool::kKdialog, open),
            (std::vector<std::string>{"kdialog", "--title", "Import", "--getopenfilename", ".", "*.xml|Macros (*.xml)"}));
}

// A stand-in helper program on a private PATH.
class HelperScripts : public ::testing::Test {
 protected:
  // Writes an executable sh script into the bin folder that the PATH below puts first.
  void Install(const std::string& name, const std::string& body) {
    const auto script = dir_.Write("bin/" + name, "#!/bin/sh\n" + body);
    chmod(script.c_str(), 0755);
  }
  TempDir dir_;
  ScopedEnv path_{"PATH", (dir_.path() / "bin").string() + ":/usr/bin:/bin"};
  // The bus address points to a socket that does not exist, so no portal is ever reachable and the
  // helpers are the ones tried.
  ScopedEnv no_bus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvid-test-bus"};
};

TEST_F(HelperScripts, ZenityPrintsThePathOrCancels) {
  std::filesystem::create_directories(dir_.path() / "bin");
  const auto args = dir_.path() / "args";
  Install("zenity", "printf '%s\\n' \"$@\" > '" + args.string() + "'\necho '/tmp/\xE5\xAE\x8F profile.xml'\n");
  ASSERT_EQ(CommandFileChooser::Installed(), CommandFileChooser::Tool::kZenity);
  FileChoice open{false, L"Import", L"Profile (*.xml)", L"*.xml", L"", 0};
  // The fallback returns a recognisable string, so a wrong fallback would show up in the result.
  SystemFileChooser chooser([](const FileChoice&) -> std::optional<std::wstring> { return L"own dialog"; });
  EXPECT_EQ(chooser.Choose(open), L"/tmp/\u5B8F profile.xml");
  // An open passes no --save, --confirm-overwrite or --filename.
  EXPECT_EQ(ReadBytes(args), "--file-selection\n--title=Import\n--file-filter=Profile (*.xml) | *.xml\n");

  // A nonzero exit is a cancel: Choose gives nullopt and does not fall back to its own dialog.
  Install("zenity", "exit 1\n");  // the user cancelled
  EXPECT_EQ(chooser.Choose(open), std::nullopt);
}

TEST_F(HelperScripts, WithoutPortalOrHelperTheOwnDialogAsks) {
  std::filesystem::create_directories(dir_.path() / "bin");
  // Only the empty bin folder is on PATH, so neither helper is found.
  ScopedEnv only_ours{"PATH", (dir_.path() / "bin").string()};
  ASSERT_EQ(CommandFileChooser::Installed(), std::nullopt);
  EXPECT_FALSE(PortalFileChooser::Available());
  int asked = 0;
  SystemFileChooser chooser([&](const FileChoice& c) -> std::optional<std::wstring> {
    ++asked;
    return c.save ? std::optional<std::wstring>(L"/tmp/out.xml") : std::nullopt;
  });
  EXPECT_EQ(chooser.Choose({true, L"Export", L"Profile (*.xml)", L"*.xml", L"", 0}), L"/tmp/out.xml");
  EXPECT_EQ(chooser.Choose({false, L"Import", L"Profile (*.xml)", L"*.xml", L"", 0}), std::nullopt);
  // Each Choose asks the fallback once. Its nullopt for the open passes through unchanged.
  EXPECT_EQ(asked, 2);
}

// A session bus of our own with a fake portal that answers every FileChooser call.
class FakePortal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's stdout goes into the pipe, and --print-address=1 writes the bus address there
    // followed by a newline.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const char* argv[] = {"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
    ASSERT_EQ(posix_spawn(&daemon_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read sees end-of-file if the daemon exits without an
    // address, instead of blocking.
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
    ASSERT_FALSE(address_.empty());
    // From here on, the code under test connects to this private bus.
    bus_env_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address_);
  }
  void TearDown() override {
    // The portal loop checks stop_ after each read_write wait of at most 50 ms, so the join ends
    // soon. The daemon is then killed and reaped.
    stop_ = true;
    if (portal_.joinable()) portal_.join();
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
  }

  // Serves calls until stopped: answers each with `response` and `uri`.
  void StartPortal(uint32_t response, const std::string& uri) {
    // The thread writes named only before the wait at the end of StartPortal ends, so the
    // reference never outlives this frame.
    std::atomic<bool> named{false};
    portal_ = std::thread([this, response, uri, &named] {
      DBusConnection* c = dbus_connection_open_private(address_.c_str(), nullptr);
      if (!c || !dbus_bus_register(c, nullptr)) return;
      // Owning the well-known portal name is what makes PortalFileChooser::Available return true.
      dbus_bus_request_name(c, "org.freedesktop.portal.Desktop", 0, nullptr);
      named = true;
      while (!stop_ && dbus_connection_read_write(c, 50)) {
        while (DBusMessage* m = dbus_connection_pop_message(c)) {
          // Only OpenFile and SaveFile are answered. Every other message is popped and released
          // without a reply.
          if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile") ||
              dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "SaveFile"))
            Answer(c, m, response, uri);
          dbus_message_unref(m);
        }
      }
      dbus_connection_close(c);
      dbus_connection_unref(c);
    });
    while (!named) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  void Answer(DBusConnection* c, DBusMessage* call, uint32_t response, const std::string& uri) {
    method_ = dbus_message_get_member(call);
    DBusMessageIter args, dict;
    // The call's arguments, in order, are the parent window string, the title and an a{sv} options
    // dictionary.
    dbus_message_iter_init(call, &args);
    const char* text = nullptr;
    dbus_message_iter_get_basic(&args, &text);
    parent_ = text;
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &text);
    title_ = text;
    dbus_message_iter_next(&args);
    std::string token;
    for (dbus_message_iter_recurse(&args, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
      DBusMessageIter entry, value;
      dbus_message_iter_recurse(&dict, &entry);
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &value);
      char* signature = dbus_message_iter_get_signature(&value);
      // Each option is recorded as "key:signature;" in the order sent, so the tests pin both the
      // names and the types.
      options_ += std::string(key) + ":" + signature + ";";
      dbus_free(signature);
      if (std::string(key) == "handle_token" || std::string(key) == "current_name") {
        dbus_message_iter_get_basic(&value, &text);
        (std::string(key) == "handle_token" ? token : current_name_) = text;
      }
    }
    // The request path uses the caller's unique name without its leading ":" and with dots made
    // underscores, then the handle token: ":1.42" becomes "1_42".
    std::string sender = dbus_message_get_sender(call) + 1;
    for (char& ch : sender)
      if (ch == '.') ch = '_';
    const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    const char* handle = path.c_str();
    // The reply carries the request handle, and the Response signal follows at once on that path.
    // The chooser must already be listening for it when the reply arrives.
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
    dbus_connection_send(c, reply, nullptr);
    dbus_message_unref(reply);

    DBusMessage* signal = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
    DBusMessageIter out, results, entry, variant, uris;
    dbus_message_iter_init_append(signal, &out);
    // The response code is 0 when a file was chosen; the cancel test sends 1 and expects nullopt.
    dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &response);
    // The results hold a single "uris" entry: a variant of type "as" with one URI.
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
    dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    const char* key = "uris";
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
    const char* value = uri.c_str();
    dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &value);
    dbus_message_iter_close_container(&variant, &uris);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&results, &entry);
    dbus_message_iter_close_container(&out, &results);
    dbus_connection_send(c, signal, nullptr);
    // Flushing sends the signal before the loop goes back to waiting.
    dbus_connection_flush(c);
    dbus_message_unref(signal);
  }

  pid_t daemon_ = -1;
  std::string address_;
  std::unique_ptr<ScopedEnv> bus_env_;
  std::thread portal_;
  std::atomic<bool> stop_{false};
  // The portal thread sets these while answering. The tests read them only after Choose has
  // returned.
  std::string method_, parent_, title_, options_, current_name_;
};

TEST_F(FakePortal, AnswersWithTheChosenFile) {
  EXPECT_FALSE(PortalFileChooser::Available()) << "nobody owns the portal name yet";
  StartPortal(0, "file:///tmp/%E5%AE%8F%20export.xml");
  ASSERT_TRUE(PortalFileChooser::Available());
  // The portal wins over any helper program.
  SystemFileChooser chooser([](const FileChoice&) -> std::optional<std::wstring> { return L"own dialog"; });
  // The window id 0x1c00007 must reach the portal as "x11:" plus the id in lower-case hex.
  const auto chosen = chooser.Choose({true, L"Export profile", L"Profile (*.xml)", L"*.xml", L"p.xml", 0x1c00007});
  EXPECT_EQ(chosen, L"/tmp/\u5B8F export.xml");
  EXPECT_EQ(method_, "SaveFile");
  EXPECT_EQ(parent_, "x11:1c00007");
  EXPECT_EQ(title_, "Export profile");
  // The options must arrive in this order with exactly these types.
  EXPECT_EQ(options_, "handle_token:s;modal:b;filters:a(sa(us));current_filter:(sa(us));current_name:s;");
  EXPECT_EQ(current_name_, "p.xml");
}

TEST_F(FakePortal, ACancelledDialogChoosesNothing) {
  StartPortal(1, "file:///tmp/ignored.xml");
  EXPECT_EQ(PortalFileChooser().Choose({false, L"Import", L"Macros (*.xml)", L"*.xml", L"", 0}), std::nullopt);
  EXPECT_EQ(method_, "OpenFile");
  // Window 0 gives an empty parent string, not "x11:0".
  EXPECT_EQ(parent_, "");
}

}  // namespace
}  // namespace corvid::testing
