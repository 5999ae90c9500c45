#pragma once
// A page of the main window: its table of controls and a small controller with its own
// (control id, code) -> handler table. The window builds the page into its container from
// the table, places it on every resize, and hands each notification to the controller of
// the page it came from.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/OperationResult.h"
#include "core/PageReloads.h"
#include "ui/ControlTable.h"

namespace corvid {
class DeviceSession;
struct FileChoice;
}

namespace corvid::ui {

class KeyCapture;

// A notification of a control (OnMessage).
struct Notification {
  uint32_t id = 0;
  uint32_t code = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};

inline constexpr uint32_t kAnyCode = 0xFFFFFFFFu;
// Notification codes the window handles.
inline constexpr uint32_t kCodePress = 1;
inline constexpr uint32_t kCodeClick = 2;

// One row of a controller's handler table.
template <class Page>
struct HandlerRow {
  uint32_t id;
  uint32_t code;  // kAnyCode: every code
  void (Page::*run)(const Notification&);
};

// Runs the first row that matches; false when none does.
template <class Page>
bool Dispatch(Page& page, std::span<const HandlerRow<Page>> table, const Notification& n) {
  for (const auto& row : table)
    if (row.id == n.id && (row.code == kAnyCode || row.code == n.code)) {
      (page.*row.run)(n);
      return true;
    }
  return false;
}

// What a page may ask of the window.
class PageHost {
 public:
  virtual ~PageHost() = default;
  virtual DeviceSession& Session() = 0;
  virtual std::wstring Text(int number) = 0;
  // The device selector reported a press (the home page's control 56).
  virtual void OnDeviceChosen() = 0;
  // The language box chose `language_id`: stored, and every text of the window set again.
  virtual void ChangeLanguage(int /*language_id*/) {}
  // Every text of the window again in the current language (also after a restore).
  virtual void ApplyLanguage() {}
  // The autostart box (133 on both settings pages) was clicked.
  virtual void AutostartClicked(MControl* /*box*/) {}

  // The skinned message box over the window (style 0 one button, 4 two): 1 for the first
  // button, 2 for the second or a close from outside, 0 when it could not be shown.
  virtual int ShowMessage(const std::wstring& /*title*/, const std::wstring& /*message*/, int /*style*/) { return 0; }
  // The DPI colour dialog: the preset index chosen with its apply button; nothing when it
  // was closed (its close button, the window manager) or could not be shown.
  virtual std::optional<int> ChooseDpiColour() { return std::nullopt; }
  // Runs `post`, which queues task `task`; when it did, the wait dialog shows until the task
  // ends. The dialog runs once the current notification has been handled (so a control that
  // reported from inside its own input handling, an in-place editor ending, is never left
  // under a modal loop). A task that is not queued (refused, no device) shows no dialog.
  virtual OperationResult PostWithWait(int32_t /*task*/, const std::function<OperationResult()>& post) {
    return post();
  }
  // True while a posted task has not ended (the window is disabled): a click then must not
  // queue anything.
  virtual bool Busy() { return false; }
  // The window's key capture (macro recording, the key field).
  virtual KeyCapture& Capture() = 0;
  // A message box over the window (texts of section KB.DIALOG), after any key capture has
  // let go of the keyboard; answers 1 for the first button, 2 for cancel.
  virtual unsigned ShowMessage(int text, int caption, int style) = 0;
  // The file dialog, owned by the window, after any key capture has let go of the keyboard;
  // nothing when the user cancelled.
  virtual std::optional<std::wstring> ChooseFile(const FileChoice& choice) = 0;
  // The wait dialog until the worker ends task `code`, which the caller has just posted; it
  // runs as PostWithWait's does.
  virtual void WaitForTask(int32_t code) = 0;
  // Another page shows the settings database again.
  virtual void ReloadPage(PageReload page) = 0;
  // Runs `call` on the window's thread once the current notification has been handled.
  virtual void RunLater(std::function<void()> call) = 0;
  // The seven-colour dialog over the window: the chosen colour (0x00BBGGRR), none when it
  // was closed without applying.
  virtual std::optional<uint32_t> PickPresetColour() { return std::nullopt; }
};

class PageController {
 public:
  explicit PageController(PageHost& host) : host_(host) {}
  virtual ~PageController() = default;
  PageController(const PageController&) = delete;
  PageController& operator=(const PageController&) = delete;

  // The page container (MTabLayout) the controls belong to.
  virtual uint32_t ContainerId() const = 0;
  virtual std::span<const ControlRow> Rows() const = 0;
  // A notification of one of this page's controls; false when the page does not handle it.
  virtual bool Handle(const Notification&) { return false; }
  // Every notification of the window (any page's, the frame's), before it is handled.
  virtual void BeforeNotification(const Notification&) {}
  // The page shows the settings database again (a worker event asked for it).
  virtual void Reload(PageReload) {}
  // The page's controls were built and attached: it shows what it reads at start.
  virtual void Built() {}
  // A worker event the window applies, on the window's thread (after its reloads).
  virtual void OnWorkerEvent(const WorkerEvent&) {}

  // Set by the window when it builds the page.
  void Attach(MControl* container, std::vector<MControl*> controls) {
    container_ = container;
    controls_ = std::move(controls);
  }
  MControl* Container() const { return container_; }
  const std::vector<MControl*>& Controls() const { return controls_; }
  // The control of the first row with this id, null when it was not built.
  MControl* Find(uint32_t id) const;

 protected:
  PageHost& host_;

 private:
  MControl* container_ = nullptr;
  std::vector<MControl*> controls_;
};

}  // namespace corvid::ui
