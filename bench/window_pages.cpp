// The main window's page switch: a tab of the mouse tab bar selected and the window
// repainted, on the headless backend with the build's skins, over a session with the
// virtual mouse (after the first scan). Each iteration switches to the next of the five
// mouse pages and paints what changed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "support/TempDir.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/window/HeadlessBackend.h"
#include "ui/KeyboardDlg.h"

namespace {

using namespace Tessel;
using corvid::ui::KeyboardDlg;

struct Window {
  Window() {
    HeadlessBackend::Install(1280, 800);
    corvid::SessionOptions options = corvid::testing::TestSessionOptions(dir, &relay);
    options.initial_scan_pause = std::chrono::milliseconds(0);
    session = std::make_unique<corvid::DeviceSession>(options);
    session->UseVirtualMouse(corvid::emulator::VirtualArrangement::kCable);
    window = std::make_unique<KeyboardDlg>(*session, relay, KeyboardDlg::Options{});
    window->Create(nullptr, L"Corvid", 0x96000000u, 0, CRect(0, 0, 1200, 720));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (window->ViewState() == corvid::DeviceViewState::kNoDevice && std::chrono::steady_clock::now() < end) {
      HeadlessBackend::PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Win::UpdateWindow(window->GetSafeHwnd());
  }
  ~Window() {
    window.reset();
    session->Stop();
    session.reset();
    Win::ResetWindowSystem();
  }
  corvid::testing::TempDir dir;
  corvid::ui::WindowEventRelay relay;
  std::unique_ptr<corvid::DeviceSession> session;
  std::unique_ptr<KeyboardDlg> window;
};

void BM_SwitchMousePageAndRepaint(benchmark::State& state) {
  Window w;
  auto* bar = dynamic_cast<MTabCtrl*>(w.window->Control(corvid::ui::kIdMouseTabs));
  if (!bar || w.window->ViewState() != corvid::DeviceViewState::kMouseByCable) {
    state.SkipWithError("the window did not show the mouse");
    return;
  }
  int index = 1;
  for (auto _ : state) {
    index = index % 5 + 1;
    bar->SetSelectItem(index);
    Win::UpdateWindow(w.window->GetSafeHwnd());
  }
  state.SetLabel("one of the five mouse pages, repainted");
}
BENCHMARK(BM_SwitchMousePageAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
