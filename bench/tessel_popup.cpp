// The combo box's popup and the popup menu: from the release on the field to the list's
// window created, shown and painted (its first paint pass presented), on the headless
// backend (the toolkit's own work) and on a private Xvfb server (the X11 backend, the
// server's round trips included); and a six-item menu created, laid out and painted.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "support/XvfbDisplay.h"
#include "tessel/controls/CComboBoxWnd.h"
#include "tessel/controls/MComboBox.h"
#include "tessel/controls/MenuWnd.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/window/HeadlessBackend.h"
#include "tessel/window/X11Backend.h"

namespace {

using namespace Tessel;

const CRect kField(120, 190, 360, 224);

void UseProgramFolder() {
  Manager::SetAppFolder(CString(CORVID_PROGRAM_DIR, CORVID_PROGRAM_DIR + std::char_traits<char>::length(CORVID_PROGRAM_DIR)));
}

// Handles what is queued now; on X11 also what the server sends meanwhile.
void Pump() {
  MSG msg;
  while (Win::PeekMessageW(&msg, nullptr, true)) {
    Win::TranslateMessage(&msg);
    Win::DispatchMessageW(&msg);
  }
}

struct ComboWindow {
  ComboWindow() {
    UseProgramFolder();
    hwnd = dialog.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(40, 40, 1240, 760));
    dialog.LoadBKImage(L"main_bkg.png");
    combo = static_cast<MComboBox*>(dialog.CreateControl(L"MComboBox", 501, kField));
    combo->SetImage(L"img_combobox.png", 4);
    combo->SetFontWidth(14);
    for (int i = 1; i <= 8; ++i) combo->AddItem((L"Profile " + std::to_wstring(i)).c_str(), i);
    combo->SetCurSel(0);
    Pump();
  }
  // Press and release on the field, then run until the popup has painted; the time counts
  // from the release.
  void OpenOnce(benchmark::State& state) {
    const LPARAM at = MAKELPARAM(kField.left + 40, kField.top + 17);
    Win::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    Win::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Pump();
    const auto start = std::chrono::steady_clock::now();
    Win::PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
    for (int spins = 0;; ++spins) {
      Pump();
      CComboBoxWnd* popup = combo->GetPopup();
      if (popup && popup->GetPaintManager().GetPaintCount() > 0) break;
      if (spins == 100000) {
        state.SkipWithError(popup ? "the popup never painted" : "the popup did not open");
        return;
      }
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    state.PauseTiming();
    Win::PostMessageW(combo->GetPopup()->GetSafeHwnd(), WM_CLOSE, 0, 0);
    while (combo->IsOpen()) Pump();
    state.ResumeTiming();
  }
  MDialog dialog;
  HWND hwnd = nullptr;
  MComboBox* combo = nullptr;
};

void BM_ComboPopupOpensHeadless(benchmark::State& state) {
  HeadlessBackend::Install();
  {
    ComboWindow window;
    for (auto _ : state) window.OpenOnce(state);
  }
  Win::ResetWindowSystem();
  state.SetLabel("release on the field to the list painted, 8 items, headless");
}
BENCHMARK(BM_ComboPopupOpensHeadless)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ComboPopupOpensXvfb(benchmark::State& state) {
  corvid::testing::XvfbDisplay display(1280, 800);
  if (!display.Start()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  setenv("DISPLAY", display.Name().c_str(), 1);
  Win::ResetWindowSystem();
  Win::SetBackend(X11Backend::Open());
  {
    ComboWindow window;
    for (auto _ : state) window.OpenOnce(state);
  }
  // Off the X server before it goes away.
  Win::ResetWindowSystem();
  Win::SetBackend(std::make_unique<HeadlessBackend>());
  unsetenv("DISPLAY");
  state.SetLabel("release on the field to the list mapped and painted, 8 items, Xvfb");
}
BENCHMARK(BM_ComboPopupOpensXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_MenuCreatedLaidOutAndPainted(benchmark::State& state) {
  HeadlessBackend::Install();
  UseProgramFolder();
  {
    MDialog owner;
    HWND hwnd = owner.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(40, 40, 1240, 760));
    Pump();
    for (auto _ : state) {
      auto* menu = new MenuWnd;  // deletes itself with its window
      menu->Create(hwnd, CPoint(300, 300), WM_APP);
      for (const wchar_t* text : {L"Show the main window", L"Start with the system", L"Language", L"Check for updates",
                                  L"About", L"Exit"})
        menu->AddMenu(text, 100, L"", 0, 0);
      menu->ShowWindow(SW_SHOW);
      Pump();
      benchmark::DoNotOptimize(menu->GetPaintManager().GetPaintCount());
      menu->DestroyWindow();
      Pump();
    }
  }
  Win::ResetWindowSystem();
  state.SetLabel("six items, headless; create to destroy");
}
BENCHMARK(BM_MenuCreatedLaidOutAndPainted)->Unit(benchmark::kMillisecond);

}  // namespace
