// Toolkit paint costs on the headless backend: a full paint of a 1200 x 720 window with 100
// skinned controls, a hover change on one control, image cache hits and text measurement.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "tessel/window/HeadlessBackend.h"
#include "support/TempDir.h"
#include "tessel/controls/MControlFont.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace {

using namespace Tessel;

class SkinnedButton : public MControlFont {
 public:
  SkinnedButton(MObject* parent, UINT id, CRect rect) : MControlFont(parent, id, rect) {}
  void DrawControl(HDC& dc, CRect) override {
    // The lambda is called with a slice index i and draws a frame and the title into that slice;
    // slice 3 gets a grey title and the others white, with `state` passed along to pick among the
    // four.
    DrawFromCache(dc, 4, state, [&](HDC& cache, const CRect& slice, int i) {
      DrawSkinFrame(cache, slice, i, 8);
      DrawTitle(cache, slice, i == 3 ? 0xFF808080 : 0xFFFFFFFF);
    });
  }
  // Flipped between 0 and 1 by the hover benchmark and read again on each DrawControl.
  int state = 0;
};

struct Scene {
  Scene() {
    backend = HeadlessBackend::Install();
    // The skin image is written under a temporary folder that then becomes the app folder, so the
    // buttons can load it by name.
    const auto skins = dir.path() / "skins" / "theme1";
    std::filesystem::create_directories(skins);
    // A uniform grey strip 4 x 60 wide by 30 high: four 60-pixel slices, matching the count of 4
    // given to SetImage.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * 60, 30);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (skins / "btn.png").c_str());
    cairo_surface_destroy(s);
    Manager::SetAppFolder(dir.path().wstring());
    hwnd = dialog.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 1200, 720));
    for (int i = 0; i < 100; ++i) {
      // A 10 x 10 grid with column i % 10 and row i / 10; for example i = 55 sits at x = 20 + 5 *
      // 115 = 595, y = 20 + 5 * 68 = 360, 105 x 40 in size.
      const int x = 20 + (i % 10) * 115, y = 20 + (i / 10) * 68;
      auto* b = static_cast<SkinnedButton*>(dialog.GetPaintManager().AppendControl(
          1, std::make_unique<SkinnedButton>(&dialog, 100 + i, CRect(x, y, x + 105, y + 40))));
      b->SetImage(L"btn.png", 4);
      b->SetTitle(L"Button");
      buttons.push_back(b);
    }
    // Handles what creating the window and controls queued, so no benchmark times that work.
    HeadlessBackend::PumpPending();
  }
  ~Scene() { Win::ResetWindowSystem(); }
  corvid::testing::TempDir dir;
  HeadlessBackend* backend;
  MDialog dialog;
  HWND hwnd;
  std::vector<SkinnedButton*> buttons;
};

void BM_FullPaintFromCaches(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // A null rectangle invalidates the whole window without erasing; the pump then runs the paint
    // over all 100 buttons.
    Win::InvalidateRect(scene.hwnd, nullptr, false);
    HeadlessBackend::PumpPending();
  }
}
BENCHMARK(BM_FullPaintFromCaches)->Unit(benchmark::kMillisecond);

void BM_FullPaintRenderingEveryState(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // Each button is marked before the paint, the only difference from the benchmark above.
    for (auto* b : scene.buttons) b->SetUpdate(0, 0);
    Win::InvalidateRect(scene.hwnd, nullptr, false);
    HeadlessBackend::PumpPending();
  }
}
BENCHMARK(BM_FullPaintRenderingEveryState)->Unit(benchmark::kMillisecond);

void BM_HoverChangeOnOneButton(benchmark::State& state) {
  Scene scene;
  // Button 55, mid-grid at (595, 360).
  SkinnedButton* b = scene.buttons[55];
  for (auto _ : state) {
    // Alternates between states 0 and 1, then asks for this one control's repaint, which the pump
    // runs.
    b->state ^= 1;
    b->UpdateControl(0);
    HeadlessBackend::PumpPending();
  }
}
BENCHMARK(BM_HoverChangeOnOneButton)->Unit(benchmark::kMicrosecond);

void BM_ImageCacheHit(benchmark::State& state) {
  Scene scene;
  // The buttons already added btn.png with 4 slices, so every call here asks for an entry that is
  // already present.
  for (auto _ : state) benchmark::DoNotOptimize(scene.dialog.GetPaintManager().AddImgResInfo(L"btn.png", 4));
}
BENCHMARK(BM_ImageCacheHit);

void BM_TextMeasurement(benchmark::State& state) {
  // Needs no scene or window: only the bounds of one string in an 18-size font are measured.
  const Font font{L"Open Sans Semibold", 18, 0};
  for (auto _ : state) benchmark::DoNotOptimize(MRender::GetTextBounds(font, L"Report rate 1000 Hz"));
}
BENCHMARK(BM_TextMeasurement)->Unit(benchmark::kMicrosecond);

}  // namespace
