#pragma once
// Process-wide toolkit state: the settings of ManagerBase (instance, default font, folders,
// resources) plus the selection colour, start-up, the window list and the plain message loop.

#include <cstdint>
#include <vector>

#include "tessel/base/ManagerBase.h"

namespace Tessel {

class MWindow;

class Manager : public ManagerBase {
 public:
  static DWORD m_select_color;  // ARGB 0xFF10A8FD
  static int m_gdiplusStartupInput;
  static uintptr_t m_gdiplusToken;
  static UINT m_uControlID;

  static DWORD GetSelectColor();
  // Toolkit start-up: registers the program folder's font files for the process.
  static int InitGdiplus();
  static void UnInitGdiplus();
  static void AddWnd(MWindow* window);
  static void DeleteWnd(MWindow* window);
  static std::vector<MWindow*> GetWnds();
  static void MessageLoop();
  // 1 while both Alt and F4 are held down.
  static int PreTranslateMessage(MSG* msg);
};

}  // namespace Tessel
