#pragma once
// A small layered popup that shows the program is busy: a background (image or a light
// fill), the loading logo above an animated bar, and a close button.

#include <memory>

#include "tessel/framework/MWindow.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/Image.h"

namespace Tessel {

class LoadingWnd : public MWindow {
 public:
  static constexpr UINT kAnimationTimer = 100;
  static constexpr int kGifWidth = 232, kGifHeight = 58;

  LoadingWnd();
  ~LoadingWnd() override;
  const wchar_t* GetWindowClassName() const override { return L"LoadingWnd"; }

  // Creates the window over `rect` (screen coordinates) and loads the default images.
  HWND CreateDlg(HWND owner, CRect rect);
  int LoadBKImage(const CString& file);
  int LoadAnimateImage(const CString& file);  // the logo
  int LoadGifImage(const CString& file);
  void SetBackMode(enumBackMode mode, int value);
  int GetGifFrame() const { return m_frame; }
  CRect GetCloseRect() const;

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();

  std::unique_ptr<Image> m_back, m_logo, m_gif, m_close;
  enumBackMode m_backMode = BACK_MODE_FRAME;
  int m_backValue = 10;
  int m_frame = 0;
  int m_ticks = 0;
  int m_closeState = 0;  // frame of the close button: 0 normal, 1 hover, 2 pressed
};

}  // namespace Tessel
