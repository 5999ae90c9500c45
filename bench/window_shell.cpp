// The window's desktop side, on the headless backend with the build's skins, over a session
// with the virtual mouse: a language switch with the whole window repainted (target: 50 ms),
// and a plug of the mouse's cable until the window shows the mouse by cable, through the
// hot-plug watch and the window's own settling pause (target: 1 s).

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "platform/LanguageText.h"
#include "support/TempDir.h"
#include "tessel/window/HeadlessBackend.h"
#include "ui/KeyboardDlg.h"

namespace {

using namespace Tessel;
using corvid::DeviceViewState;
using corvid::ui::KeyboardDlg;
using Clock = std::chrono::steady_clock;

bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= end) return false;
    HeadlessBackend::PumpPending();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

struct Window {
  explicit Window(std::chrono::milliseconds scan_pause = corvid::kUdevScanPause) {
    HeadlessBackend::Install(1280, 800);
    corvid::SessionOptions options = corvid::testing::TestSessionOptions(dir, &relay);
    options.initial_scan_pause = scan_pause;
    session = std::make_unique<corvid::DeviceSession>(options);
    mouse = session->UseVirtualMouse(corvid::emulator::VirtualArrangement::kCable);
    window = std::make_unique<KeyboardDlg>(*session, relay, KeyboardDlg::Options{});
    window->Create(nullptr, L"Corvid", 0x96000000u, 0, CRect(0, 0, 1200, 720));
    PumpUntil([&] { return Settled(); });
    Win::UpdateWindow(window->GetSafeHwnd());
  }
  ~Window() {
    window.reset();
    session->Stop();
    session.reset();
    Win::ResetWindowSystem();
  }
  bool Settled() {
    return window->ViewState() == DeviceViewState::kMouseByCable && window->IsWindowEnabled() &&
           session->Worker().PendingTasks() == 0;
  }
  corvid::testing::TempDir dir;
  corvid::ui::WindowEventRelay relay;
  std::unique_ptr<corvid::DeviceSession> session;
  std::shared_ptr<corvid::emulator::VirtualMouse> mouse;
  std::unique_ptr<KeyboardDlg> window;
};

void BM_LanguageSwitchAndRepaint(benchmark::State& state) {
  Window w;
  if (!w.Settled()) {
    state.SkipWithError("the window did not show the mouse");
    return;
  }
  w.window->SwitchPage(10);  // the settings page, where the language box is
  Win::UpdateWindow(w.window->GetSafeHwnd());
  bool chinese = false;
  for (auto _ : state) {
    chinese = !chinese;
    w.window->ChangeLanguage(chinese ? corvid::kLanguageChinese : corvid::kLanguageEnglish);
    Win::UpdateWindow(w.window->GetSafeHwnd());  // the switch invalidated the whole window
  }
  state.SetLabel("every text set again, the pages' lists reloaded, the whole window repainted");
}
BENCHMARK(BM_LanguageSwitchAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The argument is the settling pause: the window's 200 ms, and the full second for comparison.
void BM_PlugToView(benchmark::State& state) {
  Window w{std::chrono::milliseconds(state.range(0))};
  if (!w.Settled()) {
    state.SkipWithError("the window did not show the mouse");
    return;
  }
  for (auto _ : state) {
    w.mouse->Pull(corvid::emulator::Identity::kCable);
    if (!PumpUntil([&] { return w.window->ViewState() != DeviceViewState::kMouseByCable; }) ||
        !PumpUntil([&] { return w.window->IsWindowEnabled() && w.session->Worker().PendingTasks() == 0; })) {
      state.SkipWithError("the pull did not reach the window");
      return;
    }
    const auto start = Clock::now();
    w.mouse->Plug(corvid::emulator::Identity::kCable);
    if (!PumpUntil([&] { return w.window->ViewState() == DeviceViewState::kMouseByCable; })) {
      state.SkipWithError("the plug did not reach the window");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    PumpUntil([&] { return w.Settled(); });
  }
  state.SetLabel("plug -> hot-plug watch -> window thread -> scan after the settling pause -> view");
}
BENCHMARK(BM_PlugToView)
    ->Arg(corvid::kUdevScanPause.count())
    ->Arg(corvid::kInitialScanPause.count())
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace
