#pragma once
// The balloon tip: one popup per window showing a message next to a screen point, with an
// arrow towards it, hidden again after five seconds unless it is a lasting one.

#include "tessel/framework/MWindow.h"
#include "tessel/framework/PaintManager.h"

namespace Tessel {

class MAirBladder : public MWindow {
 public:
  MAirBladder();
  ~MAirBladder() override;
  const wchar_t* GetWindowClassName() const override { return L"AirBladder"; }

  HWND CreateBalloon(HWND owner, PaintManager* manager);
  // 0 for a null text; 1 otherwise (also when nothing changed).
  int SetAirBladderMsg(const wchar_t* text, POINT screenPoint, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode);
  // A hide request from an owner other than the remembered one is refused (0).
  int ShowAirBladder(int show, int owner);
  void OnFocusLost();

  const CString& GetText() const { return m_text; }
  AIRBLADDER_MODE GetMode() const { return m_mode; }
  bool IsShown() const;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  static constexpr UINT kHideTimer = 1;

 private:
  void AutoFit();

  CString m_text;
  POINT m_point{};
  AIRBLADDER_TYPE m_type = AIRBLADDER_TYPE_NORMAL;
  AIRBLADDER_MODE m_mode = AIRBLADDER_MODE_AUTO;
  int m_owner = 0;
  bool m_hasMessage = false;
  std::unique_ptr<Image> m_back, m_arrowLeft, m_arrowRight, m_arrowTop;
};

}  // namespace Tessel
