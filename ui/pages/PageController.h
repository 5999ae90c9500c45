#pragma once
// A page of the main window: its table of controls and a small controller with its own
// (control id, code) -> handler table. The window builds the page into its container from
// the table, places it on every resize, and hands each notification to the controller of
// the page it came from.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/PageReloads.h"
#include "ui/ControlTable.h"

namespace corvid {
class DeviceSession;
}

namespace corvid::ui {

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
  // The page shows the settings database again (a worker event asked for it).
  virtual void Reload(PageReload) {}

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
