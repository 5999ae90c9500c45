#pragma once
// The icon tab bar: a row (or column) of tabs, each an icon strip with its text as tooltip,
// that shows the selected tab's page and hides the pages of the other tabs.
//
// Page visibility follows the bar only while the bar is visible: a hidden bar never shows
// or hides a page, so hiding a bar keeps the page that is on screen, and a page two bars
// share is left alone by the bar that is not in use.

#include <memory>
#include <vector>

#include "tessel/controls/MControlFont.h"

namespace Tessel {

enum TAB_TYPE { TAB_TYPE_HORIZONTAL = 0, TAB_TYPE_VERTICAL = 1 };

// One tab. The program reads and writes some fields directly (the text above all).
struct TabItemInfo {
  int visible = 1;
  std::unique_ptr<Image> icon;
  int frameWidth = 0;
  int frameHeight = 0;
  int frameCount = 1;
  CRect rect;  // window coordinates; set by the layout
  CString text;
  UINT id = 0;
  CRect badgeRect;  // reserved: nothing sets a badge
  float badgeState = 0;
  int ownTooltip = 0;
  MControl* page = nullptr;
  int width = 0;  // the width the tab asked for
};

class MTabCtrl : public MControlFont {
 public:
  static constexpr UINT kSlideTimer = 100;

  MTabCtrl(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // Virtual operation added after MControlFont's.
  virtual int OnControlKeyUp(UINT, UINT, UINT) { return 0; }

  // Appends a tab; frameCount -1 means 3. The icon is read from the skin folder. Returns 1.
  int InsertItem(UINT id, const wchar_t* text, const wchar_t* iconFile, MControl* page, int frameCount, int width);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // Null for a bad index; valid until the next insertion or deletion.
  TabItemInfo* GetItemInfo(int index);
  int GetItemID(int index) const;
  int SetItemText(int index, CString text);
  int SetItemVisible(int index, int visible);
  int GetItemVisible(int index) const;
  // Removes the tab; a page the bar made itself (CreatePanel) goes with it.
  void DeleteItem(int index);
  // Returns the previous selection; the current one (and no notification) when `index` is
  // the selection or out of range.
  int SetSelectItem(int index);
  int GetSelectItem() const { return m_select; }
  // Tabs by their id: the index of the first tab with the id (-1 for none), and selecting it.
  int FindItem(UINT id) const;
  int SetSelectItemByID(UINT id) { return SetSelectItem(FindItem(id)); }
  // The id of the selected tab, 0 when none is selected.
  int GetSelectItemID() const { return GetItemID(m_select); }
  int GetPrevSelectItem() const { return m_prevSelect; }
  int GetHoverItem() const { return m_hover; }

  void SetTabType(TAB_TYPE type) { m_type = type; }
  TAB_TYPE GetTabType() const { return m_type; }
  void SetTabCtrlWidth(int width) { m_barWidth = width; }
  void SetTabCtrlHeight(int height) { m_barHeight = height; }
  int GetCtrlWidth() const { return m_barWidth; }
  int GetCtrlHeight() const { return m_barHeight; }
  void SetItemWidth(int preferred, int minimum, int relayout);
  void SetItemHeight(int preferred, int minimum, int relayout);
  int GetItemWidth() const { return m_itemWidth; }
  int GetItemHeight() const { return m_itemHeight; }
  void SetLeftRightPading(int left, int right) { m_padLeft = left, m_padRight = right; }
  void SetTopBottomPading(int top, int bottom) { m_padTop = top, m_padBottom = bottom; }
  void RefreshItems();

  // A page that belongs to the bar: only "MTabLayout"; null for any other class name.
  MControl* CreatePanel(const wchar_t* className, UINT id, CRect rect);
  int SetTabTooltip(int index, CString text);
  void ClearTabTooltip() {}
  void EnableTooltips(int enable) { m_tooltips = enable; }
  int PtInTabButton(CPoint pt, TabItemInfo& item) const { return item.badgeRect.PtInRect(pt) ? 1 : 0; }
  void EnableAnimateChangeTab(int enable) { m_animate = enable; }
  void SetUpdataRect(CRect rect) { m_slideRect = rect; }
  int IsSliding() const { return m_slideTo != nullptr; }

  void SetControlRect(CRect rect) override;
  void SetControlVisible(int visible) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnCheckMouseResponse(UINT flags, CPoint pt) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  int OnControlScroll(int kind, UINT down, CPoint pt) override;
  int OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override;
  int OnControlTimer() override;

 private:
  bool Vertical() const { return m_type == TAB_TYPE_VERTICAL; }
  bool Shown(int index) const { return index >= 0 && index < GetItemCount() && m_items[index].visible; }
  int TabAt(CPoint pt) const;
  int LastVisible() const;
  void SetHover(int index);
  void ShowSelectedPage();
  void DrawIcon(HDC dc, const TabItemInfo& tab, const CRect& where, int frame, int top);
  void StartSlide(int from, int to);
  void EndSlide();
  void DrawSlide(HDC dc);

  std::vector<TabItemInfo> m_items;
  TAB_TYPE m_type = TAB_TYPE_HORIZONTAL;
  int m_barWidth = 0, m_barHeight = 0;
  int m_prefItemWidth = 0, m_minItemWidth = 0, m_prefItemHeight = 0, m_minItemHeight = 0;
  int m_itemWidth = 0, m_itemHeight = 0;
  int m_padLeft = 0, m_padRight = 0, m_padTop = 0, m_padBottom = 0;
  int m_hover = -1, m_select = -1, m_prevSelect = -1, m_tooltipIndex = -1;
  int m_pressed = 0;
  int m_tooltips = 1;
  int m_animate = 0;
  CRect m_slideRect;
  MControl* m_slideFrom = nullptr;
  MControl* m_slideTo = nullptr;
  int m_slideOffset = 0, m_slideExtent = 0, m_slideDirection = 1;
  static constexpr int kSlideDivisor = 10;
};

}  // namespace Tessel
