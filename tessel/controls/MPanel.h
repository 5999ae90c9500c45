#pragma once
// A container control: it owns its children, lays its two scroll bars along its right and
// bottom edges, and scrolls children that reach beyond it. Children keep their rectangles
// in window coordinates of the unscrolled content; the panel turns window points into
// content points and draws the children shifted by the scroll offset.

#include "tessel/controls/MControlFont.h"
#include "tessel/framework/ControlFactory.h"

namespace Tessel {

class MScroll;

class MPanel : public MControlFont {
 public:
  // The two scroll bars are the panel's first control children, ids 1 and 2.
  static constexpr UINT kVerticalBarId = 1, kHorizontalBarId = 2;

  MPanel(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  void InitControl(PaintManager* manager) override;
  void DrawControl(HDC&, CRect) override {}
  int DrawSubControls(HDC& dc, CRect clip) override;
  int OnMousePointChange(CPoint& pt) override;
  LONG OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  LONG OnControlUpdate(CRect rect, int redraw, MControl* child) override;
  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  int OnControlScroll(int kind, UINT down, CPoint pt) override;

  // Virtual operations added after MControlFont's, in order.
  virtual MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
  virtual MControl* CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                  const wchar_t* title, int a, int b);
  virtual MControl* CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
  virtual int OnControlKeyUp(UINT, UINT, UINT) { return 0; }

  MScroll* GetScrollVertical() const { return m_vertical; }
  MScroll* GetScrollHorizontal() const { return m_horizontal; }
  // The content size, normally found by the layout; lists set it from their items.
  void SetVirtualHeight(int height);
  void SetVirtualWidth(int width);
  int GetVirtualHeight() const { return m_virtualHeight; }
  int GetVirtualWidth() const { return m_virtualWidth; }
  void SetEnableScroll(int enable) { m_scrollEnabled = enable; }
  int GetEnableScroll() const { return m_scrollEnabled; }
  int GetScrollThickness() const { return m_thickness; }
  // How far the content is scrolled, in pixels (0 while it fits or scrolling is off).
  CSize GetScrollOffset() const;
  int IsInitialised() const { return m_initialised; }

 protected:
  static bool IsScrollBar(const MControl* c) {
    return c->GetControlID() == kVerticalBarId || c->GetControlID() == kHorizontalBarId;
  }
  // True while the children are drawn where they are (scrolling off, or the content fits).
  bool ContentFits() const;
  // Marks every child's render cache stale and repaints the panel (after scrolling).
  void RefreshScrolledContent();
  void UpdateBars();

  int m_scrollEnabled = 1;
  int m_thickness = 5;
  MScroll* m_vertical = nullptr;
  MScroll* m_horizontal = nullptr;
  int m_virtualHeight = 0;
  int m_virtualWidth = 0;
  int m_initialised = 0;
};

}  // namespace Tessel
