#pragma once
// The toolkit's Win32-shaped names the window code uses, brought into corvid::ui.

#include "tessel/base/Types.h"
#include "tessel/base/WinTypes.h"

namespace corvid::ui {

using Tessel::COLORREF;
using Tessel::CRect;
using Tessel::HWND;
using Tessel::LONG;
using Tessel::LPARAM;
using Tessel::LRESULT;
using Tessel::UINT;
using Tessel::WPARAM;

}  // namespace corvid::ui
