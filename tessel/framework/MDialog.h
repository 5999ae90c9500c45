#pragma once
// A top-level toolkit window: an MWindow whose controls live in its PaintManager, and an
// MObject at the top of every control's notification chain (OnMessage).

#include "tessel/framework/MObject.h"
#include "tessel/framework/MWindow.h"
#include "tessel/framework/PaintManager.h"

namespace Tessel {

class MDialog : public MWindow, public MObject {
 public:
  MDialog();
  ~MDialog() override;

  const wchar_t* GetClassNameW() const override { return L"MDialog"; }
  LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  LONG OnControlUpdate(CRect rect, int redraw, MControl* control) override;

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT PreTranslateMessage(MSG* msg) override;
  int OnInitDialog() override;
  void OnDestroyMessage(HWND hwnd) override;

  // Virtual operations added after MWindow's, in order.
  virtual POINT GetAirBladderPoint(MControl* control, UINT type);
  virtual void OnMinimize();
  virtual void OnMaximize();
  virtual void InitUI(CRect client) { (void)client; }
  virtual void UISize(CRect client) { (void)client; }
  virtual LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam);
  virtual LONG OnUserCloseWindow(UINT wParam, LONG lParam);
  virtual int OnCreate(CREATESTRUCTW* cs);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual int OnMouseMove(UINT, CPoint) { return 0; }
  virtual int OnMouseLeave(UINT, LONG) { return 0; }
  virtual int OnMouseHover(UINT, LONG) { return 0; }
  virtual int OnMouseWheel(UINT, short, CPoint) { return 0; }
  virtual int OnLButtonDown(UINT, CPoint) { return 0; }
  virtual int OnLButtonUp(UINT, CPoint) { return 0; }
  virtual int OnLButtonDblClk(UINT, CPoint) { return 0; }
  virtual int OnRButtonDown(UINT, CPoint) { return 0; }
  virtual int OnRButtonUp(UINT, CPoint) { return 0; }
  virtual int OnRButtonDblClk(UINT, CPoint) { return 0; }
  virtual int OnKeyDown(UINT, UINT, UINT) { return 0; }
  virtual LRESULT OnNcHitTest(CPoint) { return 0; }
  virtual int OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
  virtual int OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; }
  virtual int OnNcActivate(int) { return 0; }
  virtual int OnWindowPosChanging(WINDOWPOS*) { return 1; }
  virtual int OnWindowPosChanged(WINDOWPOS*) { return 1; }
  virtual int OnPaint() { return 0; }
  virtual void OnTimer(UINT) {}
  virtual int OnNcPaint() { return 0; }
  virtual int OnClose() { return 1; }
  virtual int OnDestroy() { return 0; }
  virtual int PostNcDestroy() { return 0; }
  // The user asks to close the window from outside it (the window manager's close button):
  // by default a dialog's cancel (DoCancel). A window the user cannot close that way
  // overrides it to do nothing; the program's main window runs its close command. A
  // disabled window (the owner of a running modal dialog) never gets the request.
  virtual LONG OnCloseRequest();

  MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title = nullptr,
                       int visible = 1, int enabled = 1);
  MControl* CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title = nullptr,
                          int visible = 1, int enabled = 1);
  MControl* GetControl(UINT id);
  std::vector<MControl*> GetControls();
  void SetFocusControl(MControl* control);

  int LoadBKImage(const CString& file);
  int LoadBKImage(UINT id, const CString& type);
  void SetBackMode(enumBackMode mode, int value);
  void SetScrollResID(UINT vertical, UINT horizontal);
  void SetMessage(const CString& text, CRect rect, MsgLevel level);
  void SetProgress(int percent, const CString& text, CRect rect);
  void SetLayeredWindow(int layered);
  void EnableWndDrag(int enable);
  void SetTooltip(const CString& text, CRect rect);
  void ClearTooltip();
  void SetTooltipCtrlID(int id);
  int GetTooltipCtrlID();
  int SetAirBladderMsg(const wchar_t* text, POINT pt, AIRBLADDER_TYPE type);
  UINT SetMTimer(UINT ms);
  void KillMTimer(UINT id);
  int DoOK();
  int DoCancel();
  int DoClose();
  int DoYes();
  int DoNo();
  void SetupBackTranslucent();
  void SetColorKey(COLORREF key) { m_colorKey = key; }
  void SetAlpha(BYTE alpha) { m_alpha = alpha; }

  PaintManager& GetPaintManager() { return m_pm; }
  CRect GetClient() const { return m_client; }

 protected:
  PaintManager m_pm;
  CRect m_client;
  COLORREF m_colorKey = 0xFFFFFF;
  BYTE m_alpha = 255;
};

}  // namespace Tessel
