#pragma once
// The main window: the frame (background, frame lines, caption, system buttons, battery,
// connection icon, the two tab bars), the page containers with their pages, and what the
// frame does: switching pages by tab item id, the home tab and the device selector, the
// device view's title states and the battery, close, minimise and window drag.
//
// The window is a thin front end over the device session: every user operation is a core
// call, and the worker's events reach the window on its own thread (WindowEventRelay posts
// them there), where the window decides what to show.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/CatalogueView.h"
#include "core/DeviceChoice.h"
#include "core/DeviceSession.h"
#include "device/worker/WorkerEvents.h"
#include "filterlink/FilterLink.h"
#include "platform/filechooser/FileChooser.h"
#include "platform/keyboard/KeyboardGrab.h"
#include "tessel/framework/MDialog.h"
#include "ui/HotplugWatch.h"
#include "ui/TrayLink.h"
#include "ui/UiTypes.h"
#include "ui/KeyCapture.h"
#include "ui/WaitDialogSlot.h"
#include "ui/WindowKeyboardGrab.h"
#include "ui/pages/Pages.h"

namespace Tessel {
class CDeviceCtrl;
}

namespace corvid::ui {

// Frame control ids.
enum FrameId : uint32_t {
  kIdBackground = 30,
  kIdCaption = 38,
  kIdHeaderIcon = 40,
  kIdHomeLogo = 41,
  kIdClose = 42,
  kIdMinimise = 43,
  kIdWebsite = 45,
  kIdBattery = 47,
  kIdConnectionIcon = 48,
  kIdKeyboardTabs = 49,
  kIdMouseTabs = 500,
  kIdDevicePicture = 505,
};

// The wake-up method's caption and box on the mouse settings page, which the device view
// shows or hides.
inline constexpr uint32_t kIdWakeCaption = 612;
inline constexpr uint32_t kIdWakeMethod = 613;

// Timer 200: the software version check, once, 2 s after start.
inline constexpr UINT kVersionCheckTimer = 200;
inline constexpr UINT kVersionCheckDelayMs = 2000;
inline constexpr UINT kAnimationPeriodMs = 10;
// Messages from outside the program to the main window.
inline constexpr UINT kExitRequestMessage = 0x69B;
inline constexpr LPARAM kExitRequestParam = 610;
// What the tray menu's items post to the window besides choosing (the window ignores it).
inline constexpr UINT kTrayMenuMessage = 0x69A;

class KeyboardDlg;

// Carries worker events (worker thread) to the window's thread. The session is built with
// the relay as its front end before the window exists; the window connects itself and
// disconnects before it goes, so no event touches a window that is being destroyed.
class WindowEventRelay final : public WorkerEventSink, public UpdateView {
 public:
  void Connect(KeyboardDlg* window);
  void Disconnect();
  void OnWorkerEvent(const WorkerEvent& event) override;
  // The update tasks' report that a version was left unstarted (worker thread).
  void OnNotStarted(UpdateKind kind, const std::wstring& program_path, const std::wstring& folder) override;

 private:
  std::mutex mutex_;
  KeyboardDlg* window_ = nullptr;
};

class KeyboardDlg final : public Tessel::MDialog, public PageHost, public CatalogueView {
 public:
  struct Options {
    // The window property a second start looks for (the product name); empty: none.
    std::wstring instance_property;
    // Called with the name of each step of the window's initialisation, in order.
    std::function<void(const char* step)> on_init_step;
    // Called once, after the first paint that followed the first device-list refresh.
    std::function<void(KeyboardDlg&)> on_first_scan_painted;
    // Called after every paint (the start-up benchmark notes the first).
    std::function<void(KeyboardDlg&)> on_painted;
    // The product name: the tray's tooltip and the autostart entry's name.
    std::wstring product;
    // Makes the tray icon; empty: a headless one (tests act as its host).
    TrayFactory make_tray;
    // Called on the window's thread after each device-list refresh has been shown (a plug
    // or a pull, a scan, the status poll's finding).
    std::function<void(KeyboardDlg&, DeviceViewState)> on_device_view;
    // Called on the window's thread after every language switch (the benchmark times it).
    std::function<void(KeyboardDlg&)> on_language_applied;
    // Called with each message the window shows in its message box, before it shows it.
    std::function<void(const std::wstring& title, const std::wstring& message)> on_message;
    // The keyboard grab of key capture; null: an X keyboard grab on this window.
    KeyboardGrab* keyboard_grab = nullptr;
    // The file dialog; null: the desktop's (portal, zenity or kdialog, else our own), or the
    // path in $CORVID_FILE_CHOICE when that is set (the end-to-end tests choose files so).
    FileChooser* file_chooser = nullptr;
    // Shows a message box (texts of section KB.DIALOG) and answers its result; null: the
    // skinned message box, modal over the window.
    std::function<unsigned(int text, int caption, int style)> message_box;
  };

  KeyboardDlg(DeviceSession& session, WindowEventRelay& relay, Options options);
  ~KeyboardDlg() override;

  // MDialog.
  int OnInitDialog() override;
  void InitUI(Tessel::CRect client) override;
  void UISize(Tessel::CRect client) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT id) override;
  LONG OnCloseRequest() override;

  // PageHost.
  DeviceSession& Session() override { return session_; }
  std::wstring Text(int number) override { return session_.Text(number); }
  void OnDeviceChosen() override;
  int ShowMessage(const std::wstring& title, const std::wstring& message, int style) override;
  std::optional<int> ChooseDpiColour() override;
  OperationResult PostWithWait(int32_t task, const std::function<OperationResult()>& post) override;
  bool Busy() override { return task_running_ || wait_.Waiting(); }
  KeyCapture& Capture() override { return *capture_; }
  unsigned ShowMessage(int text, int caption, int style) override;
  std::optional<std::wstring> ChooseFile(const FileChoice& choice) override;
  void WaitForTask(int32_t code) override;
  void ReloadPage(PageReload page) override;
  void RunLater(std::function<void()> call) override { RunOnWindowThread(std::move(call)); }
  std::optional<uint32_t> PickPresetColour() override;

  // CatalogueView (read while the window initialises).
  void AddDevice(const std::wstring& name, int32_t device_type) override;
  void SetTitleText(const std::wstring& caption) override;
  void SetVersionText(const std::wstring& text) override;
  void SetNoticeText(const std::wstring& info) override;
  void RegisterDeviceNotifications() override {}

  // A worker event, on the window's thread.
  void ApplyEvent(const WorkerEvent& event);

  // The frame's commands.
  // `item_id` is a tab item id of the visible family's bar (0 home, 6 to 10 the mouse pages,
  // 1 to 5 the keyboard pages); the bar reports indexes, OnMessage converts them.
  void SwitchPage(int item_id);
  void ShowDeviceView(DeviceViewState view);
  void ShowDeviceChoice(int32_t device_type);
  void CloseCommand();
  // An exit request from outside (the exit message, an ending signal): the program ends as
  // by the close command.
  void ExitRequest();
  // Whether the window ended by the close command or an exit request (rather than being
  // destroyed some other way).
  bool ClosedByCommand() const { return closed_by_command_; }

  // The tray: Activate shows the window, its menu's commands (kTrayCloseBehaviour,
  // kTrayExit) and our own popup where the host has no menu.
  void ShowMainWindow();
  void TrayCommand(int command);
  // Our own tray menu at (x, y) on the screen, modal; its choice goes to TrayCommand.
  void ShowTrayMenu(int x, int y);
  TrayIcon* Tray() const { return tray_.Icon(); }
  // The language box: `language_id` becomes current, is stored, and every text is set again.
  void ChangeLanguage(int language_id) override;
  // Sets every numbered text of the window again in the current language, with the texts
  // that depend on the state (close tooltip, device caption, the lists of the pages).
  void ApplyLanguage() override;
  // Writes or removes the autostart entry as the box says; a failure is told in the message
  // box and the box shows what is there.
  void AutostartClicked(Tessel::MControl* box) override;
  // A newer version arrived over plain http and was unpacked but not started: the user is
  // told where it lies.
  void TellUpdateNotStarted(UpdateKind kind, const std::wstring& folder);
  // Whether the hot-plug watch runs (a monitor was there to watch).
  bool WatchingHotplug() const { return hotplug_.Running(); }

  // The wait dialog of a task the window posted (the page handlers use it).
  WaitDialogSlot& WaitSlot() { return wait_; }

  // What the frame shows, for the tests and the benchmark.
  int CurrentPage() const { return current_page_; }
  std::optional<int> BatteryLevel() const { return battery_; }
  DeviceViewState ViewState() const { return view_; }
  Tessel::MControl* Control(uint32_t id);
  PageController* Page(uint32_t container_id);
  // The home page's device selector; null where the control could not be made.
  Tessel::CDeviceCtrl* DeviceSelector();
  const std::vector<std::pair<std::wstring, int32_t>>& CatalogueDevices() const { return devices_; }
  const std::set<std::wstring>& MissingClasses() const { return missing_; }

 private:
  static const HandlerRow<KeyboardDlg> kFrameHandlers[];
  void TabClicked(const Notification& n);
  void CloseClicked(const Notification& n);
  void MinimiseClicked(const Notification& n);
  void WebsiteClicked(const Notification& n);
  void InitStep(const char* name);
  void BuildFrame(Tessel::CRect client);
  void BuildPages();
  Tessel::MControl* FrameControl(uint32_t id) const;
  Tessel::MControl* TabBar(TabFamily family) const;
  void ShowTabBar(TabFamily family, int select_index);
  void SetCaption(int text_number);
  void ShowBattery(int level);
  // A device-list refresh: every model hidden, then each reported state in catalogue order.
  void ShowSelectorStates(const std::vector<SelectorEntry>& entries);
  void SetPicture(uint32_t id, const wchar_t* file);
  void SetShown(uint32_t id, bool shown);
  void ReloadPages(const PageReloads& pages);
  void AddTray();
  void HideIntoTray();
  void RetextTabBars();
  void ShowCaptionForView();
  void StopLiveEffects();

  DeviceSession& session_;
  WindowEventRelay& relay_;
  Options options_;
  std::set<std::wstring> missing_;
  std::vector<Tessel::MControl*> frame_controls_;
  // Before the pages: the macro page tells the capture it is going.
  WindowKeyboardGrab window_grab_{*this};
  std::unique_ptr<FileChooser> own_chooser_;
  std::unique_ptr<KeyCapture> capture_;
  std::vector<std::unique_ptr<PageController>> pages_;
  std::vector<std::pair<std::wstring, int32_t>> devices_;
  WaitDialogSlot wait_;
  VirtualKeyboard virtual_keyboard_;
  FilterDriverLink filter_link_;
  int current_page_ = 0;
  std::optional<int> battery_;
  DeviceViewState view_ = DeviceViewState::kNoDevice;
  bool scanned_ = false;
  bool first_scan_painted_ = false;
  bool closed_by_command_ = false;
  bool asking_close_ = false;
  // Last members: stopped first when the window goes, so no thread of theirs outlives it.
  TrayLink tray_;
  HotplugWatch hotplug_;
  // Between a task's start and its end (the window is disabled meanwhile).
  bool task_running_ = false;
};

}  // namespace corvid::ui
