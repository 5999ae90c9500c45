// Corvid: the window of the mouse configuration program.
//
// Start-up: the display, the single-instance guard (a second start shows the running
// window and ends with 0), the language, the data folder, then the main window, centred,
// run until it closes. The end is orderly on every path: the signal watcher, then the
// device session's threads (live capture, then the worker) stop before the window goes.

#include <cairo.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/ProcessEnv.h"
#include "app/gui/GuiOptions.h"
#include "app/gui/SignalWatcher.h"
#include "app/gui/SingleInstance.h"
#include "app/gui/VirtualMouseControl.h"
#include "core/DeviceSession.h"
#include "core/SettingsOperations.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/XdgDirs.h"
#include "platform/tray/TrayIcon.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/framework/Manager.h"
#include "tessel/window/X11Backend.h"
#include "ui/KeyboardDlg.h"

using namespace corvid;

namespace {

// 0 only when --quit reached a window, a second start ended, or the window was closed by a
// command; 1 for every failure.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
// The main window's size in pixels; it is centred after creation.
constexpr int kWindowWidth = 1200, kWindowHeight = 720;
constexpr Tessel::DWORD kMainWindowStyle = 0x96000000u;  // popup, visible, clipping its children

// Set once from --trace before any thread starts. Trace reads it from the window thread and from
// the virtual mouse control's reader thread.
bool g_trace = false;

// Each line is flushed so a script reading stdout through a pipe sees every milestone at once.
void Trace(const std::string& line) {
  if (!g_trace) return;
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

// The wall clock in nanoseconds, so that a script can time the whole process from its start
// and a plug from its command to the view.
std::string WallClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Seconds scaled to nanoseconds plus the nanosecond part: tv_sec 3 with tv_nsec 250 gives
  // "3000000250".
  return std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

// The one-word names that the device trace lines carry; "?" only for a value outside the
// enumerators.
const char* ViewName(DeviceViewState view) {
  switch (view) {
    case DeviceViewState::kNoDevice: return "none";
    case DeviceViewState::kKeyboardFamily: return "keyboard";
    case DeviceViewState::kNotConnected: return "not-connected";
    case DeviceViewState::kMouseByCable: return "cable";
    case DeviceViewState::kMouseByReceiver: return "receiver";
    case DeviceViewState::kReceiverNotAnswering: return "receiver-not-answering";
    case DeviceViewState::kMouseOff: return "mouse-off";
  }
  return "?";
}

// The back buffer of the last paint as a PNG.
bool WriteScreenshot(ui::KeyboardDlg& window, const std::string& path) {
  Tessel::HDC back = window.GetPaintManager().GetPaintDC();
  // No paint DC means nothing has been painted, so there is nothing to save.
  if (!back) return false;
  cairo_surface_t* surface = cairo_get_target(back);
  // Flushing first makes pending drawing reach the surface before it is written.
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

SessionOptions WindowSession(ui::WindowEventRelay& relay) {
  // Unlike corvidctl's session, the window keeps the udev scan pause, routes device and update
  // events through the relay, handles the update tasks and does not wait for tasks.
  SessionOptions options;
  options.environment = ProcessEnvironment(kLanguageEnglish);
  options.environment.language_id = ChooseLanguageAtStart(options.environment.Settings(), SystemDefaultLanguageId());
  options.initial_scan_pause = kUdevScanPause;
  options.front_end = &relay;
  options.update_view = &relay;
  options.update_tasks = true;
  options.wait_for_tasks = false;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // This must run before any thread exists, so every later thread inherits the mask and only the
  // watcher's sigwait takes these signals.
  app::SignalWatcher::BlockSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = app::ParseGuiOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "Corvid: %s\n%s", error.c_str(), app::GuiUsage().c_str());
    return kExitFailure;
  }
  g_trace = options->trace;

  // Even --quit and a second start need the display, because both find the running window through
  // it.
  auto x11 = Tessel::X11Backend::Open();
  if (!x11) {
    const char* display = std::getenv("DISPLAY");
    // The message names the DISPLAY that failed, or says that DISPLAY is unset or empty.
    std::fprintf(stderr,
                 "Corvid: cannot open the display%s%s%s; the window needs an X server (corvidctl works without "
                 "one)\n",
                 display && *display ? " \"" : " (DISPLAY is not set", display && *display ? display : "",
                 display && *display ? "\"" : ")");
    return kExitFailure;
  }
  Tessel::Win::SetBackend(std::move(x11));

  if (options->quit) {
    // Posts the exit request to the window marked with the product name; finding no such window is
    // a failure.
    if (Tessel::Win::PostToMarkedWindow(kProductName, ui::kExitRequestMessage, 0, ui::kExitRequestParam)) return kExitOk;
    std::fprintf(stderr, "Corvid: no Corvid window runs on this display\n");
    return kExitFailure;
  }

  // The guard lives until main returns, so the lock is held for the whole run.
  app::SingleInstance guard;
  switch (guard.Acquire(app::SingleInstance::LockPath(RuntimeFolder(), kProductName))) {
    case app::InstanceRole::kSecond:
      // ShowMarkedWindow fails while the first instance holds the lock but has no window yet;
      // either way this start ends with 0.
      Trace(Tessel::Win::ShowMarkedWindow(kProductName) ? "activated the running window"
                                                        : "an instance is starting; nothing to show yet");
      return kExitOk;
    case app::InstanceRole::kUnguarded:
      std::fprintf(stderr, "Corvid: the runtime folder has no room for the lock file; running without the "
                           "single-instance guard\n");
      break;
    case app::InstanceRole::kFirst:
      break;
  }
  EnableDebugPrivilege();
  Tessel::Manager::InitGdiplus();

  // Stays a failure unless the window is created and then closed by a command.
  int status = kExitFailure;
  {
    ui::WindowEventRelay relay;
    DeviceSession session(WindowSession(relay));
    EnsureDirectory(session.Env().data_folder + L"db");
    std::shared_ptr<emulator::VirtualMouse> mouse;
    // `mouse` stays null without --virtual-mouse. ParseGuiOptions then refuses
    // --virtual-mouse-control, so the control below always receives a mouse.
    if (options->device.virtual_mouse) mouse = session.UseVirtualMouse(*options->device.virtual_mouse);
    app::VirtualMouseControl control;
    if (!options->virtual_mouse_control.empty()) {
      app::VirtualMouseControl::Hooks hooks;
      hooks.applied = [](const std::string& command) { Trace("virtual-mouse " + command + " at " + WallClock()); };
      hooks.rejected = [](const std::string& complaint) {
        std::fprintf(stderr, "Corvid: virtual mouse control: %s\n", complaint.c_str());
      };
      // On this early return, only GDI+ needs undoing by hand; the block's objects are destroyed
      // as the scope ends.
      if (!control.Start(options->virtual_mouse_control, mouse, std::move(hooks), error)) {
        std::fprintf(stderr, "Corvid: --virtual-mouse-control: %s\n", error.c_str());
        Tessel::Manager::UnInitGdiplus();  // nothing else has started yet
        return kExitFailure;
      }
    }

    ui::KeyboardDlg::Options window_options;
    window_options.instance_property = kProductName;
    window_options.product = kProductName;
    window_options.make_tray = [](TrayIconSetup setup) { return MakeDesktopTray(std::move(setup)); };
    window_options.on_language_applied = [](ui::KeyboardDlg& window) {
      // What a script compares with the language file: the mouse tab bar's item texts.
      std::wstring line = L"language " + std::to_wstring(window.Session().LanguageId());
      // When the control under kIdMouseTabs is not a tab bar, the line carries only the language
      // id.
      if (auto* bar = dynamic_cast<Tessel::MTabCtrl*>(window.Control(ui::kIdMouseTabs)))
        for (int i = 0; i < bar->GetItemCount(); ++i) line += L"\t" + std::wstring(bar->GetItemInfo(i)->text.c_str());
      Trace(WideToUtf8(line));
    };
    window_options.on_message = [](const std::wstring& title, const std::wstring& message) {
      Trace("message " + WideToUtf8(title) + ": " + WideToUtf8(message));
    };
    window_options.on_init_step = [](const char* step) { Trace(std::string("init ") + step); };
    window_options.on_device_view = [](ui::KeyboardDlg&, DeviceViewState view) {
      Trace(std::string("device ") + ViewName(view) + " at " + WallClock());
    };
    // Only the first paint is traced. `painted` is declared before the window, so it outlives the
    // window and the lambda that refers to it.
    bool painted = false;
    window_options.on_painted = [&painted](ui::KeyboardDlg& window) {
      if (painted) return;
      painted = true;
      const Tessel::CRect client = window.GetClientRect();
      Trace("painted " + std::to_string(client.Width()) + "x" + std::to_string(client.Height()) + " at " +
            WallClock());
    };
    // A local copy, declared before the window, for the lambda to capture by reference.
    const std::string screenshot = options->screenshot;
    window_options.on_first_scan_painted = [&screenshot](ui::KeyboardDlg& window) {
      Trace("scanned");
      if (screenshot.empty()) return;
      const bool written = WriteScreenshot(window, screenshot);
      Trace((written ? "screenshot " : "screenshot-failed ") + screenshot);
      if (!written) std::fprintf(stderr, "Corvid: cannot write the screenshot %s\n", screenshot.c_str());
      // The program ends after the screenshot attempt, whether or not the file was written.
      window.ExitRequest();
    };
    ui::KeyboardDlg window(session, relay, window_options);
    // Stopped explicitly below. Because it is declared after the window, its destructor would also
    // run before the window's.
    app::SignalWatcher signals;
    if (window.Create(nullptr, kProductName, kMainWindowStyle, 0, Tessel::CRect(0, 0, kWindowWidth, kWindowHeight))) {
      // The callback runs on the watcher thread, so it hands ExitRequest to the window thread
      // rather than calling it there.
      signals.Start([&window] { window.RunOnWindowThread([&window] { window.ExitRequest(); }); });
      window.CenterWindow();
      window.ShowModal(Tessel::SW_SHOW);
      // Any other way of leaving the modal loop ends with 1.
      status = window.ClosedByCommand() ? kExitOk : kExitFailure;
    } else {
      std::fprintf(stderr, "Corvid: cannot create the main window\n");
    }
    // The watcher stops first so no signal reaches a closing window. The FIFO reader stops next,
    // so nothing drives the mouse any more, and the relay is disconnected before the session's
    // threads end.
    signals.Stop();
    control.Stop();
    relay.Disconnect();
    session.Stop();
    Trace("closed");
    // Written after session.Stop so the log holds every report the virtual mouse received. A
    // failed write makes the exit status 1 even after a clean close.
    if (!options->device.report_log.empty() && !app::AppendReportLog(session, options->device.report_log)) {
      std::fprintf(stderr, "Corvid: cannot write the report log %s\n", options->device.report_log.c_str());
      status = kExitFailure;
    }
  }
  // Runs only after the block, once every window and session object has been destroyed.
  Tessel::Manager::UnInitGdiplus();
  return status;
}
