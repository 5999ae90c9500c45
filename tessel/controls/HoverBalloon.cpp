/*
 * Shows and hides the paint manager's balloon tip on behalf of a control, tagging both calls with
 * the control's ID.
 */
#include "tessel/controls/HoverBalloon.h"

#include "tessel/window/WindowSystem.h"

namespace Tessel::HoverBalloon {

void Show(MControl& owner, const CString& text, CPoint anchor, AIRBLADDER_MODE mode) {
  PaintManager* manager = owner.GetManager();
  if (!manager || !manager->GetPaintWnd() || text.empty()) return;
  // The anchor is converted from client to screen coordinates before it is handed to the manager.
  POINT screen = anchor;
  Win::ClientToScreen(manager->GetPaintWnd(), &screen);
  manager->SetAirBladderMsg(text.c_str(), screen, AIRBLADDER_TYPE_HOVER, mode);
  manager->ShowAirBladder(1, static_cast<int>(owner.GetControlID()));
}

void Hide(MControl& owner) {
  if (PaintManager* manager = owner.GetManager()) manager->ShowAirBladder(0, static_cast<int>(owner.GetControlID()));
}

}  // namespace Tessel::HoverBalloon
