#pragma once
// The window tooltip: one small top-most popup per toolkit window showing a text near the
// pointer.

#include "tessel/framework/MWindow.h"

namespace Tessel {

class ToolTipWnd : public MWindow {
 public:
  const wchar_t* GetWindowClassName() const override { return L"tooltips_class32"; }
  HWND Create(HWND owner);
  void SetText(const CString& text) { m_text = text; }
  const CString& GetText() const { return m_text; }
  // Shows the text below the pointer (or below `anchor` when the pointer is elsewhere).
  void Activate(bool on, CRect anchor = CRect());
  bool IsActive() const { return m_active; }
  void Relay(const MSG&) {}
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  static constexpr int kMaxWidth = 256;

 private:
  CString m_text;
  bool m_active = false;
};

}  // namespace Tessel
