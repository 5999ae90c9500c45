#pragma once
// The pages of the main window, one controller each. The home page is the frame's own (the
// device selector); the others get their (control id, code) handler tables with the issues
// that build their behaviour: until then their controls only show, and a notification of
// theirs is left to the toolkit.

#include "ui/pages/PageController.h"

namespace corvid::ui {

// Page containers (MTabLayout), all at (60, 60, w - 1, h - 1).
enum PageId : uint32_t {
  kPageHome = 50,
  kPageCustomKey = 51,     // keyboard family, no controls
  kPageKeyboardLight = 52, // keyboard family, no controls
  kPageMacro = 53,
  kPageKeyboardSettings = 54,
  kPageMouseKeys = 501,
  kPagePerformance = 502,
  kPageMouseLight = 503,
  kPageMouseSettings = 504,
};

class HomePage final : public PageController {
 public:
  static constexpr uint32_t kDeviceCaption = 55;
  static constexpr uint32_t kDeviceSelector = 56;
  static constexpr uint32_t kNotice = 57;
  static constexpr uint32_t kVersion = 58;

  using PageController::PageController;
  uint32_t ContainerId() const override { return kPageHome; }
  std::span<const ControlRow> Rows() const override;
  bool Handle(const Notification& n) override;

  // Handlers (the table names them).
  void DeviceChosen(const Notification&);
};

class MacroPage final : public PageController {
 public:
  using PageController::PageController;
  uint32_t ContainerId() const override { return kPageMacro; }
  std::span<const ControlRow> Rows() const override;
};

class MouseKeysPage final : public PageController {
 public:
  using PageController::PageController;
  uint32_t ContainerId() const override { return kPageMouseKeys; }
  std::span<const ControlRow> Rows() const override;
};

class PerformancePage final : public PageController {
 public:
  using PageController::PageController;
  uint32_t ContainerId() const override { return kPagePerformance; }
  std::span<const ControlRow> Rows() const override;
};

// The keyboard settings page (54) and the mouse settings page (504) answer to the same ids.
class SettingsPage final : public PageController {
 public:
  SettingsPage(PageHost& host, bool mouse) : PageController(host), mouse_(mouse) {}
  uint32_t ContainerId() const override { return mouse_ ? kPageMouseSettings : kPageKeyboardSettings; }
  std::span<const ControlRow> Rows() const override;

 private:
  bool mouse_;
};

}  // namespace corvid::ui

#include "ui/pages/MouseLightPage.h"  // IWYU pragma: export
