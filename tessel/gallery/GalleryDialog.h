#pragma once
// The gallery's windows: the main dialog with a vertical tab bar over one page per control
// group, and the modal child it opens. Every notification is printed on stdout as one line
// (`notify <id> <code> <wParam> <lParam>`), so that scripts (and the display test) can follow
// what the user did.

#include <cstdio>
#include <memory>
#include <string>

#include "tessel/framework/MDialog.h"

namespace Tessel {
class MControlFont;
class MPanel;
}  // namespace Tessel

namespace Gallery {

using namespace Tessel;

enum ControlId : UINT {
  kIdTitle = 1,
  kIdClose = 10,
  kIdTabs = 20,
  kIdPageOverview = 50,
  kIdPageButtons = 51,
  kIdPageRanges = 52,
  kIdPagePictures = 53,
  kIdPageEditAndLists = 54,
  kIdPageDevice = 55,
  kIdPageMacro = 56,
  kIdPagePopups = 57,
  // Overview
  kIdOpenChild = 100,
  kIdCheck = 101,
  kIdDisabled = 102,
  kIdStatus = 103,
  kIdOpenPopup = 104,
  kIdKeys = 105,
  // Buttons
  kIdTimerButton = 233,
  // Ranges
  kIdBrightness = 300,
  kIdProgress = 310,
  // Pictures
  kIdSlidingPicture = 431,
  // Edit fields and lists
  kIdEditName = 600,
  kIdEditDelay = 601,
  kIdProfileList = 610,
  kIdLongList = 611,
  // Device widgets
  kIdMousePicture = 700,
  kIdMouseCallouts = 701,
  kIdMouseRows = 702,
  kIdLightZones = 703,
  kIdColourWheel = 704,
  kIdUpgrade = 705,
  kIdDpiFirst = 710,  // six tiles
  kIdBatteryFirst = 720,  // three gauges
  kIdDevices = 730,
  // Event list, key grid and keyboard
  kIdEvents = 800,
  kIdModeFirst = 810,  // five mode buttons
  kIdKeyboard = 820,
  kIdKeyGrid = 830,
  // Combo and menu
  kIdRateCombo = 500,
  kIdProfileCombo = 501,
  kIdOpenMenu = 510,
  kIdMenuShow = 521,
  kIdMenuAutostart = 522,
  kIdMenuExit = 523,
  kIdChildOk = 200,
};

// A drop-down list as the combo box opens one: a tool window that is active while it is
// open and closes when it loses activation.
class PopupList : public MDialog {
 public:
  void InitUI(CRect client) override;
  int OnNcActivate(int active) override;

 private:
  int m_closing = 0;
};

class GalleryDialog : public MDialog {
 public:
  struct Options {
    std::string screenshot;  // a PNG of the first painted frame, then the gallery closes
    unsigned exitAfterMs = 0;
    int page = 0;  // the tab selected at the start
  };
  explicit GalleryDialog(Options options) : m_options(std::move(options)) {}

  void InitUI(CRect client) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT id) override;

  int ScreenshotWritten() const { return m_screenshotWritten; }

 private:
  MPanel* AddPage(UINT id, const wchar_t* name, const wchar_t* icon);
  void BuildOverview(MPanel& page);
  void BuildButtons(MPanel& page);
  void BuildRanges(MPanel& page);
  void BuildPictures(MPanel& page);
  void BuildEditAndLists(MPanel& page);
  void OnEditPageMessage(UINT id, UINT code, UINT wParam, LONG lParam);
  void BuildDevice(MPanel& page);
  void BuildMacro(MPanel& page);
  void BuildPopups(MPanel& page);
  void OnPopupPageNotify(UINT id, UINT code);
  // The popup page's own window messages (opening the menu, the menu's notifications).
  bool OnPopupPageMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OpenChild();
  void OpenPopup();
  void Status(const std::wstring& text);
  bool WriteScreenshot();

  Options m_options;
  int m_painted = 0;
  int m_screenshotWritten = 0;
  std::unique_ptr<PopupList> m_popup;
};

class ChildDialog : public MDialog {
 public:
  void InitUI(CRect client) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
};

// One line on stdout, flushed at once (a pipe would otherwise hold it back).
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shared by the page builders: a text line, a translucent panel behind a group.
MControlFont* AddText(MPanel& page, UINT id, CRect rect, const wchar_t* text, uint32_t colour, int size,
                      UINT halign = 0);
void AddBackdrop(MPanel& page, UINT id, CRect rect);
// Ids for controls nobody refers to.
UINT NextId();

}  // namespace Gallery
