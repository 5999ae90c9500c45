#include "tessel/controls/MPopupWnd.h"

namespace Tessel {

MPopupWnd::MPopupWnd() = default;
MPopupWnd::~MPopupWnd() = default;

LRESULT MPopupWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  ++m_depth;
  const LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
  if (--m_depth == 0 && m_deletePending) {
    delete this;  // nothing of this object is touched after its outermost message
  }
  return result;
}

int MPopupWnd::OnNcActivate(int active) {
  if (!active) CloseWindow();
  return 0;
}

LONG MPopupWnd::OnCloseRequest() {
  CloseWindow();
  return 1;
}

void MPopupWnd::CloseWindow(UINT result) {
  if (m_closing) return;
  m_closing = 1;
  // Posted: the window may be inside the very handler (activation, a row's release) that
  // asked for the close.
  PostMessageW(WM_CLOSE, result, 0);
}

LONG MPopupWnd::SendMessageToParent(UINT id, UINT code, UINT wParam, LONG lParam) {
  return m_parentObject ? m_parentObject->OnBaseMessage(id, code, wParam, lParam) : 0;
}

void MPopupWnd::DeleteWhenIdle() {
  if (m_depth > 0) {
    m_deletePending = true;
    return;
  }
  delete this;
}

}  // namespace Tessel
