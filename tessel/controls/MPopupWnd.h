#pragma once
// The base of the toolkit's popups (the combo box's list window, menus): a tool window with
// its own controls that is active while it is open and closes when it loses activation (a
// press outside it, Escape, another window activated). It hears its controls like a dialog
// and hands what matters on to a parent object.
//
// A popup may be closed or orphaned by the code it calls while it is handling a message (a
// choice that makes the program remove the combo box that owns the list). It never deletes
// itself in the middle of a message: deletion waits until its outermost message returns.

#include "tessel/framework/MDialog.h"

namespace Tessel {

class MPopupWnd : public MDialog {
 public:
  MPopupWnd();
  ~MPopupWnd() override;

  const wchar_t* GetClassNameW() const override { return L"MPopupWnd"; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int OnNcActivate(int active) override;
  LONG OnCloseRequest() override;

  // Virtual operations added after MDialog's, in order.
  virtual MObject* GetParent() const { return m_parentObject; }
  // Closes the window after the message being handled; `result` becomes the wParam of its
  // WM_CLOSE (what ShowModal returns). Later calls change nothing.
  virtual void CloseWindow(UINT result = 0);

  void SetParent(MObject* parent) { m_parentObject = parent; }
  // Forwards a notification to the parent object; 0 without one.
  LONG SendMessageToParent(UINT id, UINT code, UINT wParam, LONG lParam);
  int IsClosing() const { return m_closing; }

  // Deletes this object now, or when its message being handled returns. The window goes
  // with it. For popups that outlive their owner's interest (an orphaned list, a menu).
  void DeleteWhenIdle();

 protected:
  MObject* m_parentObject = nullptr;
  int m_closing = 0;

 private:
  int m_depth = 0;
  bool m_deletePending = false;
};

}  // namespace Tessel
