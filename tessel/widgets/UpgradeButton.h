#pragma once
// The update button: a push button that, while an update is waiting (status not 0), shows
// a red badge with "1" at its top-right corner in every state.

#include <atomic>

#include "tessel/controls/MButton.h"

namespace Tessel {

class UpgradeButton : public MButton {
 public:
  static constexpr int kBadgeSize = 16, kBadgeFont = 8;

  UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"UpgradeButton"; }
  void SetUpgradeStatus(int status);
  int GetUpgradeStatus() const { return m_status; }

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;

 private:
  std::atomic<int> m_status{0};  // set by the update check on the worker's thread
};

// A button with an icon strip and a download's progress, shown as "N%" in its text
// rectangle while it runs (1..99).
class DownloadButton : public MButton {
 public:
  DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"DownloadButton"; }
  // Held in 0..100.
  void SetDownloadProcess(int percent);
  int GetDownloadProcess() const { return m_progress; }

 protected:
  CString DisplayText() override;
  void DrawState(HDC& cache, const CRect& slice, int state) override;

 private:
  int m_progress = 0;
};

}  // namespace Tessel
