// The toolkit's controls on the headless backend, skinned from the build's program folder:
// a 1200 x 720 window holding 150 controls of the button, text, slider, picture and tab
// families, repainted whole from the controls' render caches, and a hover change on one
// button from the motion event to the pixels in the back buffer.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/controls/CImageButton.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/MButton.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MSlider.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/controls/MText.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/window/HeadlessBackend.h"

namespace {

using namespace Tessel;

// The grid has 15 x 10 = 150 cells; each control is 6 pixels narrower than its 76-pixel cell, so
// neighbours never touch.
constexpr int kColumns = 15, kRows = 10, kCellWidth = 76, kCellHeight = 64;

// Installs the headless backend and points the toolkit at the program folder before any image is
// loaded, so that names such as "main_bkg.png" resolve against the build's skins; the destructor
// resets the window system so each benchmark starts from an empty one.
struct Window {
  Window() {
    backend = HeadlessBackend::Install();
    Manager::SetAppFolder(CString(CORVID_PROGRAM_DIR, CORVID_PROGRAM_DIR + std::char_traits<char>::length(CORVID_PROGRAM_DIR)));
    hwnd = dialog.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 1200, 720));
    dialog.LoadBKImage(L"main_bkg.png");
    // The tab control is created with an empty rectangle and placed afterwards with SetRect, down
    // the left edge beside the grid.
    auto* tabs = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", 20, CRect()));
    tabs->SetTabType(TAB_TYPE_VERTICAL);
    tabs->SetTabCtrlWidth(60);
    tabs->SetTabCtrlHeight(60);
    tabs->SetRect(CRect(1, 60, 61, 710));
    for (const wchar_t* icon : {L"icon/tab_home.png", L"icon/tab_mousekey.png", L"icon/tab_macro.png",
                                L"icon/tab_mousedpi.png", L"icon/tab_light.png", L"icon/tab_config.png"})
      tabs->InsertItem(0, L"tab", icon, nullptr, 4, 0);
    tabs->SetSelectItem(1);
    // Cell 0 is skipped, so the tab control plus cells 1 to 149 make the 150 controls.
    for (int i = 1; i < kColumns * kRows; ++i) Add(i);
    // Handles the work that creating the controls queued, so the timed loops do not include it.
    HeadlessBackend::PumpPending();
  }
  ~Window() { Win::ResetWindowSystem(); }

  void Add(int i) {
    // For example, i = 32 gives column 2 and row 2, so x = 70 + 2 * 76 = 222 and y = 70 + 2 * 64 =
    // 198.
    const int x = 70 + (i % kColumns) * kCellWidth, y = 70 + (i / kColumns) * kCellHeight;
    const CRect cell(x, y, x + kCellWidth - 6, y + 34);
    const UINT id = 100 + i;
    // i % 8 cycles through eight families, so push buttons fall on i = 8, 16, 24, ... and are the
    // only controls recorded in `buttons`.
    switch (i % 8) {
      case 0: {
        auto* b = static_cast<MButton*>(dialog.CreateControl(L"MButton", id, cell, L"Apply"));
        b->SetImage(L"btn_apply.png", 4);
        b->SetFontWidth(13);
        buttons.push_back(b);
        break;
      }
      case 1:
        static_cast<CCheckButton*>(dialog.CreateControl(L"CCheckButton", id, cell, L"Check"))
            ->SetImage(L"btn_checkbox.png", 8);
        break;
      case 2:
        static_cast<CRadioButton*>(dialog.CreateControl(L"CRadioButton", id, cell, L"Radio"))
            ->SetImage(L"btn_radiobox.png", 8);
        break;
      case 3:
        // The colour and image buttons use their own square rectangles inside the cell rather than
        // the whole cell.
        static_cast<CColorButton*>(dialog.CreateControl(L"CColorButton", id, CRect(x, y, x + 30, y + 30)))
            ->SetColor(0x00A0FF);
        break;
      case 4: {
        auto* s = static_cast<MSlider*>(dialog.CreateControl(L"MSlider", id, CRect(x, y, x + kCellWidth - 6, y + 50)));
        s->SetImage(L"img_slider_back.png", 1);
        s->SetThumbImage(L"img_thumb.png");
        s->SetProgress(i % 10);
        break;
      }
      case 5:
        // Text and pictures are created as areas, not controls, so they are listed by the paint
        // manager rather than by GetControls.
        static_cast<MText*>(dialog.CreateArea(L"MText", id, cell, L"A caption that is long"))->SetTextColor(0xFFE6E6E6);
        break;
      case 6: {
        auto* p = static_cast<MPicture*>(dialog.CreateArea(L"MPicture", id, cell));
        p->SetImage(L"icon/icon_pc.png", 1);
        break;
      }
      default:
        static_cast<CImageButton*>(dialog.CreateControl(L"CImageButton", id, CRect(x, y, x + 20, y + 20), L"Add"))
            ->SetImage(L"imgbtn_add.png", 4);
        break;
    }
  }

  HeadlessBackend* backend;
  MDialog dialog;
  HWND hwnd;
  std::vector<MButton*> buttons;
};

void BM_RepaintOf150ControlsFromCaches(benchmark::State& state) {
  Window w;
  // Sums both lists, because the areas are not among the dialog's controls.
  state.counters["controls"] = static_cast<double>(w.dialog.GetControls().size() +
                                                    w.dialog.GetPaintManager().GetAreas().size());
  for (auto _ : state) {
    // A null rectangle invalidates the whole window; the paint itself happens inside PumpPending.
    Win::InvalidateRect(w.hwnd, nullptr, false);
    HeadlessBackend::PumpPending();
  }
}
BENCHMARK(BM_RepaintOf150ControlsFromCaches)->Unit(benchmark::kMillisecond);

// The first paint of the same window: every control renders all its states into its cache.
void BM_RepaintOf150ControlsRenderingEveryState(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    // Calling SetUpdate(0, 0) on every control and area before the repaint is what separates this
    // benchmark from the cached one above.
    for (MControl* c : w.dialog.GetControls()) c->SetUpdate(0, 0);
    for (MControl* c : w.dialog.GetPaintManager().GetAreas()) c->SetUpdate(0, 0);
    Win::InvalidateRect(w.hwnd, nullptr, false);
    HeadlessBackend::PumpPending();
  }
}
BENCHMARK(BM_RepaintOf150ControlsRenderingEveryState)->Unit(benchmark::kMillisecond);

// One motion event that moves the pointer onto (or off) a push button, handled and painted.
void BM_HoverChangeOnAButton(benchmark::State& state) {
  Window w;
  // buttons[3] is cell 32, whose rectangle is (222, 198) to (292, 232); `on` is its centre (257,
  // 215), and `off` is (225, 244), which lies in the gap before row 3 starts at y = 262.
  const CRect r = w.buttons[3]->GetRect();
  const CPoint on = r.CenterPoint(), off(r.left + 3, r.bottom + 12);
  bool inside = false;
  // Read after construction, so the ratio counts only the paints caused by the loop.
  const int paintsBefore = w.dialog.GetPaintManager().GetPaintCount();
  for (auto _ : state) {
    // Alternating the two points makes every iteration an actual hover change, either entering or
    // leaving the button.
    inside = !inside;
    const CPoint p = inside ? on : off;
    w.backend->MouseMove(w.hwnd, p.x, p.y);
    HeadlessBackend::PumpPending();
  }
  // One paint per motion event: the change reached the back buffer every time.
  state.counters["paints_per_move"] =
      static_cast<double>(w.dialog.GetPaintManager().GetPaintCount() - paintsBefore) / state.iterations();
}
BENCHMARK(BM_HoverChangeOnAButton)->Unit(benchmark::kMicrosecond);

}  // namespace
