#pragma once
// The balloon tip some buttons show while the mouse is over them: the window's one balloon,
// lasting (type 5) and owned by the button, so that another control cannot hide it.

#include "tessel/framework/MControl.h"
#include "tessel/framework/PaintManager.h"

namespace Tessel::HoverBalloon {

// `anchor` is in client coordinates; nothing for an empty text or a control without a window.
void Show(MControl& owner, const CString& text, CPoint anchor, AIRBLADDER_MODE mode);
void Hide(MControl& owner);

}  // namespace Tessel::HoverBalloon
