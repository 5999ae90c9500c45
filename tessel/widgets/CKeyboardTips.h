#pragma once
// The small popup showing a key's tip: a title line and two more lines on a dark rounded
// panel, 190 x 100, placed above the key it belongs to.

#include <memory>

#include "tessel/framework/MWindow.h"
#include "tessel/framework/PaintManager.h"

namespace Tessel {

class CKeyboardTips : public MWindow {
 public:
  static constexpr int kWidth = 190, kHeight = 100;

  CKeyboardTips();
  ~CKeyboardTips() override;
  const wchar_t* GetWindowClassName() const override { return L"CKeyboardTips"; }

  HWND CreateTips(HWND owner);
  // 0 for a null title, or a null second line with the title unchanged (nothing stored);
  // otherwise 1. An empty title keeps the window where it is.
  int SetAirBladderMsg(const wchar_t* title, const wchar_t* line2, const wchar_t* line3, POINT anchor);
  int LoadBKImage(const CString& file);
  void SetBackMode(enumBackMode mode, int value) { m_backMode = mode, m_backValue = value; }
  const CString& GetTitle() const { return m_title; }
  const CString& GetLine2() const { return m_line2; }
  const CString& GetLine3() const { return m_line3; }
  bool IsShown() const;

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();

  CString m_title, m_line2, m_line3;
  POINT m_anchor{};
  bool m_hasMessage = false;
  std::unique_ptr<Image> m_back;
  enumBackMode m_backMode = BACK_MODE_NORMAL;
  int m_backValue = 0;
};

}  // namespace Tessel
