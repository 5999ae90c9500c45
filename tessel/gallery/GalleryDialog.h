#pragma once
// The gallery's windows: the main dialog showing the skin's strips in every state next to
// live controls, and the modal child it opens. Every notification is printed on stdout as
// one line, so that scripts (and the display test) can follow what the user did.

#include <cstdio>
#include <memory>
#include <string>

#include "tessel/framework/MDialog.h"

namespace Gallery {

using namespace Tessel;

enum ControlId : UINT {
  kIdTitle = 1,
  kIdClose = 10,
  kIdTabFirst = 20,
  kIdOpenChild = 100,
  kIdCheck = 101,
  kIdDisabled = 102,
  kIdStatus = 103,
  kIdOpenPopup = 104,
  kIdKeys = 105,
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
  };
  explicit GalleryDialog(Options options) : m_options(std::move(options)) {}

  void InitUI(CRect client) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT id) override;

  int ScreenshotWritten() const { return m_screenshotWritten; }

 private:
  void AddStripRow(const wchar_t* file, int frames, int firstFrame, int count, CRect first, int step,
                   const wchar_t* const* captions);
  void OpenChild();
  void OpenPopup();
  void Status(const std::wstring& text);
  bool WriteScreenshot();

  Options m_options;
  int m_painted = 0;
  int m_screenshotWritten = 0;
  UINT m_nextId = 1000;
  std::unique_ptr<PopupList> m_popup;
};

class ChildDialog : public MDialog {
 public:
  void InitUI(CRect client) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
};

// One line on stdout, flushed at once (a pipe would otherwise hold it back).
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Gallery
