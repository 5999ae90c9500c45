/*
 * Keeps the process-wide list of live MWindow objects under the recursive Lock(), the start-up and
 * shut-down that reset that list, and the plain message loop.
 */
#include "tessel/framework/Manager.h"

#include <algorithm>

#include "tessel/render/Fonts.h"
#include "tessel/window/WindowSystem.h"

namespace Tessel {

DWORD Manager::m_select_color = 0xFF10A8FD;
int Manager::m_gdiplusStartupInput = 1;
uintptr_t Manager::m_gdiplusToken = 0;
UINT Manager::m_uControlID = 0;

namespace {

std::vector<MWindow*>& Windows() {
  static std::vector<MWindow*> windows;
  return windows;
}

}  // namespace

DWORD Manager::GetSelectColor() { return m_select_color; }

int Manager::InitGdiplus() {
  Fonts::RegisterProgramFonts();
  std::lock_guard<std::recursive_mutex> g(Lock());
  Windows().clear();
  m_gdiplusToken = 1;
  return 1;
}

void Manager::UnInitGdiplus() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Windows().clear();
  m_gdiplusToken = 0;
}

void Manager::AddWnd(MWindow* window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Null and already listed windows are ignored, so each window appears at most once.
  if (window && std::find(Windows().begin(), Windows().end(), window) == Windows().end()) Windows().push_back(window);
}

void Manager::DeleteWnd(MWindow* window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto& w = Windows();
  w.erase(std::remove(w.begin(), w.end(), window), w.end());
}

std::vector<MWindow*> Manager::GetWnds() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // A copy, so callers can walk it while windows are added or removed.
  return Windows();
}

void Manager::MessageLoop() {
  MSG msg;
  while (Win::GetMessageW(&msg)) {
    // While Alt and F4 are both held, each message is dropped without being translated or
    // dispatched.
    if (PreTranslateMessage(&msg)) continue;
    Win::TranslateMessage(&msg);
    Win::DispatchMessageW(&msg);
  }
}

int Manager::PreTranslateMessage(MSG*) {
  return (Win::GetKeyState(VK_MENU) & 0x8000) && (Win::GetKeyState(VK_F4) & 0x8000) ? 1 : 0;
}

}  // namespace Tessel
