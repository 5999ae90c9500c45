// Device widget costs on the headless backend: the mouse page repainted from its caches
// (picture, 7 call-outs, 7 button rows, 6 DPI tiles), the 60th event appended to a macro's
// event list while recording (append, scroll to the end, paint), and one frame of the
// keyboard picture's light animation (mode 102) with its share of a core at the frame rate.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "tessel/controls/MPanel.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/widgets/CRecordList.h"
#include "tessel/widgets/DPIControl.h"
#include "tessel/widgets/KeyboardCtrl.h"
#include "tessel/widgets/MouseCtrl.h"
#include "tessel/widgets/MouseKeyCtrl.h"
#include "tessel/window/HeadlessBackend.h"

namespace {

using namespace Tessel;

void WritePng(const std::filesystem::path& file, int w, int h, double grey) {
  std::filesystem::create_directories(file.parent_path());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, grey, grey, grey, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
}

struct Window {
  Window() {
    backend = HeadlessBackend::Install();
    skins = dir.path() / "skins" / "theme1";
    WritePng(skins / "mouse" / "mouse.png", 500, 360, 0.2);
    WritePng(skins / "img_key_bkg.png", 132, 26, 0.3);
    WritePng(skins / "img_dpi.png", 80, 40, 0.25);
    WritePng(skins / "btn_checkbox.png", 160, 20, 0.4);
    WritePng(skins / "keyboard.png", 900, 300, 0.15);
    Manager::SetAppFolder(dir.path().wstring() + L"/");
    hwnd = dialog.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 1200, 720));
    page = static_cast<MPanel*>(
        dialog.GetPaintManager().AppendControl(1, std::make_unique<MPanel>(&dialog, 900, CRect(0, 0, 1200, 720))));
  }
  ~Window() { Win::ResetWindowSystem(); }
  void Paint() {
    Win::InvalidateRect(hwnd, nullptr, false);
    HeadlessBackend::PumpPending();
  }
  corvid::testing::TempDir dir;
  std::filesystem::path skins;
  HeadlessBackend* backend;
  MDialog dialog;
  HWND hwnd;
  MPanel* page;
};

void BM_MousePageRepaintFromCaches(benchmark::State& state) {
  Window w;
  w.page->CreateControl(L"MPicture", 10, CRect(350, 100, 850, 460), L"", 1, 1)->SetUpdate(0, 0);
  static_cast<MControlFont*>(w.page->GetControl(10))->SetImage(L"mouse/mouse.png", 1);
  auto* mouse = static_cast<MouseCtrl*>(w.page->CreateControl(L"MouseCtrl", 11, CRect(350, 100, 850, 460), L"", 1, 1));
  mouse->SetImage(L"img_key_bkg.png", 2);
  auto* rows =
      static_cast<MouseKeyCtrl*>(w.page->CreateControl(L"MouseKeyCtrl", 12, CRect(880, 100, 1180, 330), L"", 1, 1));
  const int ys[] = {70, 70, 110, 210, 165, 150, 190};
  for (int i = 0; i < 7; ++i) {
    const bool right = i % 2 == 1;
    mouse->AddItem(L"Button " + std::to_wstring(i + 1), 208 + i, right ? 1 : 0, CPoint(right ? 295 : 120, ys[i]),
                   CPoint(right ? 380 : 205, ys[i]));
    rows->AddItem(L"Button " + std::to_wstring(i + 1), L"Left click", 208 + i);
  }
  for (int i = 0; i < 6; ++i) {
    auto* tile = static_cast<DPIControl*>(
        w.page->CreateControl(L"DPIControl", 20 + i, CRect(40 + 190 * i, 520, 220 + 190 * i, 620), L"", 1, 1));
    tile->SetImage(L"img_dpi.png", 2);
    tile->SetDPIValue(400 * (i + 1));
  }
  w.Paint();
  for (auto _ : state) w.Paint();
}
BENCHMARK(BM_MousePageRepaintFromCaches)->Unit(benchmark::kMillisecond);

void BM_RecordListAppendSixtiethEvent(benchmark::State& state) {
  Window w;
  auto* list = static_cast<CRecordList*>(w.page->CreateControl(L"CRecordList", 30, CRect(40, 60, 480, 600), L"", 1, 1));
  for (int i = 0; i < 59; ++i) list->AddString(L"A", 2 + i % 2, 4, 20 + i);
  w.Paint();
  for (auto _ : state) {
    list->AddString(L"B", 3, 5, 90);  // its repaint request covers the list
    HeadlessBackend::PumpPending();
    state.PauseTiming();
    list->DeleteItem(59);
    w.Paint();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecordListAppendSixtiethEvent)->Unit(benchmark::kMillisecond);

// One animation frame: the tick that advances it and the repaint of the control it asks for.
// The animation timer ticks every 10 ms and the fastest light speed (3) takes 3 ticks per
// frame, so a frame is due every 30 ms: "core_share_pct" is the frame's CPU time against
// that period.
void BM_KeyboardLightFrame(benchmark::State& state) {
  Window w;
  auto* kb =
      static_cast<KeyboardCtrl*>(w.page->CreateControl(L"KeyboardCtrl", 40, CRect(100, 100, 1100, 420), L"", 1, 1));
  kb->SetKeyboardImage(L"keyboard.png");
  kb->SetWidthAndHeight(900, 300);
  for (int i = 0; i < 104; ++i) {
    const int x = 10 + (i % 20) * 44, y = 10 + (i / 20) * 50;
    kb->AddKeyItem(L"K", L"Key", i + 1, CRect(x, y, x + 40, y + 44), L"");
  }
  std::vector<unsigned char> frames(104 * 60);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<unsigned char>(i * 7);
  kb->SetLightModeData(frames.data(), static_cast<int>(frames.size()));
  kb->SetLightSpeed(7);
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kLightFrames);
  w.Paint();
  for (auto _ : state) {
    kb->OnControlTimer();
    HeadlessBackend::PumpPending();
  }
  state.counters["core_share_pct"] =
      benchmark::Counter(0.030 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyboardLightFrame)->Unit(benchmark::kMillisecond);

}  // namespace
