#pragma once
// A push button with an icon at its left and the title beside it. It can hold a check (it
// then shows its pressed look) and, with a group name, a click checks it and unchecks the
// other icon buttons of its group in the same container. Its key tips are kept for callers.

#include "tessel/controls/MButton.h"

namespace Tessel {

class CIconButton : public MButton {
 public:
  static constexpr int kIconMargin = 8;

  CIconButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"IconButton"; }
  // Checking unchecks the group. Returns the check.
  int SetCheck(int check) override;
  // Keeps the pressed look while set.
  void SetDownState(int down);
  int GetDownState() const { return m_down; }
  void SetTips(const CString& tips) { m_tips = tips; }
  const CString& GetTips() const { return m_tips; }
  void SetShowTips(int show) { m_showTips = show; }
  int GetFrameIndex() const override;
  int GetStateCount() const override { return 4; }

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;
  void OnClick(UINT flags, CPoint pt) override;

 private:
  int m_down = 0;
  CString m_tips;
  int m_showTips = 0;
};

}  // namespace Tessel
