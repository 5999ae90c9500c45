// Recording on the macro page of the main window: one key, from the keyboard grab's delivery
// to the window repainted with the event in the page's list, on the headless backend with the
// build's skins, over a session with the virtual mouse (after the first scan). A recording
// ends at 60 events, so a new one starts (untimed) before that.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "keys/LinuxKeys.h"
#include "support/TempDir.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/window/HeadlessBackend.h"
#include "ui/KeyboardDlg.h"

namespace {

using namespace Tessel;
using corvid::ui::KeyboardDlg;
using corvid::ui::MacroPage;

void BM_RecordedKeyToRepaintedPage(benchmark::State& state) {
  HeadlessBackend::Install(1280, 800);
  corvid::testing::TempDir dir;
  corvid::ui::WindowEventRelay relay;
  corvid::HeadlessKeyboardGrab grab;
  corvid::SessionOptions options = corvid::testing::TestSessionOptions(dir, &relay);
  options.initial_scan_pause = std::chrono::milliseconds(0);
  auto session = std::make_unique<corvid::DeviceSession>(options);
  session->UseVirtualMouse(corvid::emulator::VirtualArrangement::kCable);
  KeyboardDlg::Options window_options;
  window_options.keyboard_grab = &grab;
  window_options.message_box = [](int, int, int) { return 1u; };
  auto window = std::make_unique<KeyboardDlg>(*session, relay, window_options);
  window->Create(nullptr, L"Corvid", 0x96000000u, 0, CRect(0, 0, 1200, 720));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (window->ViewState() == corvid::DeviceViewState::kNoDevice && std::chrono::steady_clock::now() < end) {
    HeadlessBackend::PumpPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  session->Worker().WaitUntilIdle(std::chrono::seconds(10));
  HeadlessBackend::PumpPending();
  auto* page = dynamic_cast<MacroPage*>(window->Page(corvid::ui::kPageMacro));
  auto* bar = dynamic_cast<MTabCtrl*>(window->Control(corvid::ui::kIdMouseTabs));
  if (!page || !bar) {
    state.SkipWithError("the window has no macro page");
    return;
  }
  bar->SetSelectItem(2);
  window->OnMessage(MacroPage::kNewMacro, corvid::ui::kCodeClick, 0, 0);
  Win::UpdateWindow(window->GetSafeHwnd());

  uint64_t time_ms = 1000;
  int in_recording = 0;
  bool release = false;
  for (auto _ : state) {
    if (in_recording == 0) {
      state.PauseTiming();
      window->OnMessage(MacroPage::kStartRecording, corvid::ui::kCodeClick, 0, 0);
      Win::UpdateWindow(window->GetSafeHwnd());
      state.ResumeTiming();
    }
    grab.Type(corvid::GrabbedKey{release, 30 + corvid::kXKeycodeOffset, time_ms += 20});
    Win::UpdateWindow(window->GetSafeHwnd());
    release = !release;
    if (++in_recording == 58) {
      state.PauseTiming();
      window->OnMessage(MacroPage::kStopRecording, corvid::ui::kCodeClick, 0, 0);
      in_recording = 0;
      release = false;
      state.ResumeTiming();
    }
  }
  state.SetLabel(page->Events().empty() ? "no events recorded" : "one key, the page repainted");
  window.reset();
  session->Stop();
  session.reset();
  Win::ResetWindowSystem();
}
// A fixed count: each new recording repaints the whole page (untimed), which a time target
// would repeat thousands of times.
BENCHMARK(BM_RecordedKeyToRepaintedPage)->Unit(benchmark::kMicrosecond)->Iterations(1160);

}  // namespace
