// A list of 10,000 items on the headless backend, skinned from the build's program folder:
// one wheel notch over it, from the wheel event to the scrolled rows in the back buffer.

#include <benchmark/benchmark.h>

#include <string>

#include "tessel/controls/MListBox.h"
#include "tessel/controls/MScroll.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/window/HeadlessBackend.h"

namespace {

using namespace Tessel;

constexpr int kItems = 10000;

void BM_WheelNotchOverTenThousandItems(benchmark::State& state) {
  HeadlessBackend* backend = HeadlessBackend::Install();
  Manager::SetAppFolder(CString(CORVID_PROGRAM_DIR, CORVID_PROGRAM_DIR + std::char_traits<char>::length(CORVID_PROGRAM_DIR)));
  {
    MDialog dialog;
    HWND hwnd = dialog.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 1200, 720));
    dialog.LoadBKImage(L"main_bkg.png");
    auto* list = static_cast<MListBox*>(dialog.CreateControl(L"MListBox", 10, CRect(680, 340, 1120, 670)));
    list->SetFontWidth(15);
    for (int i = 0; i < kItems; ++i) list->AddString((L"Item " + std::to_wstring(i + 1)).c_str(), i, 0);
    HeadlessBackend::PumpPending();
    const CPoint over = list->GetRect().CenterPoint();
    backend->MouseMove(hwnd, over.x, over.y);
    HeadlessBackend::PumpPending();
    const int paintsBefore = dialog.GetPaintManager().GetPaintCount();
    bool down = false;
    for (auto _ : state) {
      // Down and up in turn: every notch really moves the rows.
      down = !down;
      backend->Wheel(hwnd, over.x, over.y, down ? -120 : 120);
      HeadlessBackend::PumpPending();
    }
    state.counters["paints_per_notch"] =
        static_cast<double>(dialog.GetPaintManager().GetPaintCount() - paintsBefore) / state.iterations();
    state.counters["scroll_px"] = list->GetScrollOffset().cy;
  }
  Win::ResetWindowSystem();
}
BENCHMARK(BM_WheelNotchOverTenThousandItems)->Unit(benchmark::kMillisecond);

}  // namespace
