// Each handler of the mouse keys, performance and settings pages, from its notification to
// its return (what the window's message loop waits for), on the headless backend over a
// session as the window runs it: operations store and queue their task for the worker and
// return. The host answers the message box and the colour dialog at once and shows no wait
// dialog, so the time is the handler's own.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "core/ProfileOperations.h"
#include "support/TempDir.h"
#include "platform/keyboard/KeyboardGrab.h"
#include "keys/LinuxKeys.h"
#include "tessel/controls/MEdit.h"
#include "tessel/window/HeadlessBackend.h"
#include "ui/KeyCapture.h"
#include "ui/pages/Pages.h"

namespace {

using namespace corvid;
using namespace corvid::ui;

class BenchHost final : public PageHost {
 public:
  explicit BenchHost(DeviceSession& session) : session_(session) {}
  DeviceSession& Session() override { return session_; }
  std::wstring Text(int number) override { return session_.Text(number); }
  void OnDeviceChosen() override {}
  int ShowMessage(const std::wstring&, const std::wstring&, int) override { return 2; }
  std::optional<int> ChooseDpiColour() override { return 3; }
  // The key field's capture; every file dialog answers one profile file.
  KeyCapture& Capture() override { return capture_; }
  unsigned ShowMessage(int, int, int) override { return 2; }
  std::optional<std::wstring> ChooseFile(const FileChoice&) override { return file; }
  void WaitForTask(int32_t) override {}
  void ReloadPage(PageReload) override {}
  void RunLater(std::function<void()> call) override { call(); }

  HeadlessKeyboardGrab grab;
  std::wstring file;

 private:
  DeviceSession& session_;
  KeyCapture capture_{grab, session_.Store(), [](int, int) {}};
};

struct Pages {
  Pages() {
    Tessel::HeadlessBackend::Install(1280, 800);
    SessionOptions options = testing::TestSessionOptions(dir);
    options.initial_scan_pause = std::chrono::milliseconds(0);
    session = std::make_unique<DeviceSession>(options);
    session->UseVirtualMouse(emulator::VirtualArrangement::kCable);
    session->LoadCatalogue();
    session->Start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ListProfiles(*session).empty() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host = std::make_unique<BenchHost>(*session);
    host->file = (dir.path() / "profile.xml").wstring();
    dialog = std::make_unique<Tessel::MDialog>();
    dialog->Create(nullptr, L"pages", 0x96000000u, 0, Tessel::CRect(0, 0, 1200, 720));
    keys = Build<MouseKeysPage>();
    performance = Build<PerformancePage>();
    settings = Build<SettingsPage>(true);
    keys->Reload(PageReload::kProfileList);
    performance->Reload(PageReload::kPerformancePage);
  }
  ~Pages() {
    owned.clear();
    dialog.reset();
    session->Stop();
    session.reset();
    Tessel::Win::ResetWindowSystem();
  }
  template <class Page, class... Args>
  Page* Build(Args&&... args) {
    auto page = std::make_unique<Page>(*host, std::forward<Args>(args)...);
    const auto text = [this](int n) { return session->Text(n); };
    Tessel::MControl* container =
        dialog->CreateControl(L"MTabLayout", page->ContainerId(), Tessel::CRect(60, 60, 1199, 719));
    page->Attach(container, BuildRows(page->Rows(), PanelContext(*container, text, &missing)));
    PlaceRows(page->Rows(), page->Controls(), 1200, 720);
    page->Built();
    Page* raw = page.get();
    owned.push_back(std::move(page));
    return raw;
  }

  testing::TempDir dir;
  std::unique_ptr<DeviceSession> session;
  std::unique_ptr<BenchHost> host;
  std::unique_ptr<Tessel::MDialog> dialog;
  std::vector<std::unique_ptr<PageController>> owned;
  std::set<std::wstring> missing;
  MouseKeysPage* keys = nullptr;
  PerformancePage* performance = nullptr;
  SettingsPage* settings = nullptr;
};

Notification Note(uint32_t id, uint32_t code, int32_t w = 0, int32_t l = 0) {
  return {id, code, static_cast<uint32_t>(w), l};
}

// One handler: `click` makes the notification of iteration i and hands it to its page.
void RunHandler(benchmark::State& state, const std::function<void(Pages&, int)>& click) {
  Pages pages;
  if (pages.keys->Buttons().empty()) {
    state.SkipWithError("the session shows no buttons");
    return;
  }
  int i = 0;
  for (auto _ : state) click(pages, i++);
  state.SetLabel("notification to handler's return");
}

using MK = MouseKeysPage;
using PP = PerformancePage;

BENCHMARK_CAPTURE(RunHandler, button_list, [](Pages& p, int i) {
  p.keys->Handle(Note(MK::kButtonList, kCodePress, i % 7));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, mouse_picture, [](Pages& p, int i) {
  p.keys->Handle(Note(MK::kMousePicture, kCodePress, i % 7));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, function_type, [](Pages& p, int i) {
  p.keys->Handle(Note(MK::kFunctionType, kCodeClick, i % 5));
})->Unit(benchmark::kMillisecond);
// Button 212 alternates between two media functions: stored, shown and queued each time.
BENCHMARK_CAPTURE(RunHandler, assign, [](Pages& p, int i) {
  p.keys->Handle(Note(MK::kButtonList, kCodePress, 4));
  p.keys->Handle(Note(MK::kFunctionType, kCodeClick, 3));
  p.keys->Handle(Note(MK::kFunctionValue, kCodeClick, i % 2));
  p.keys->Handle(Note(MK::kAssign, kCodeClick));
})->Unit(benchmark::kMillisecond);
// The key field of button 212: its editor opens (the keyboard is taken), a key arrives, is
// shown and ends the edit (the keyboard is given back).
BENCHMARK_CAPTURE(RunHandler, key_field, [](Pages& p, int i) {
  if (!p.keys->KeyFieldShown()) {
    p.keys->Handle(Note(MK::kButtonList, kCodePress, 4));
    p.keys->Handle(Note(MK::kFunctionType, kCodeClick, 1));
  }
  if (auto* field = dynamic_cast<Tessel::MEdit*>(p.keys->Find(MK::kKeyField))) field->ShowEdit();
  p.keys->Handle(Note(MK::kKeyField, MK::kCodeEditStarted));
  p.host->grab.Type(GrabbedKey{false, static_cast<uint32_t>(30 + i % 10) + kXKeycodeOffset, 0});
})->Unit(benchmark::kMillisecond);
// The profile's buttons written to a file, and read back (stored, the button page shown
// again, task 14 queued).
BENCHMARK_CAPTURE(RunHandler, profile_export, [](Pages& p, int) {
  p.keys->Handle(Note(MK::kExportProfile, kCodeClick));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, profile_import, [](Pages& p, int i) {
  if (i == 0) {  // a file with a button in it
    p.keys->Handle(Note(MK::kButtonList, kCodePress, 4));
    p.keys->Handle(Note(MK::kFunctionType, kCodeClick, 3));
    p.keys->Handle(Note(MK::kAssign, kCodeClick));
    p.keys->Handle(Note(MK::kExportProfile, kCodeClick));
  }
  p.keys->Handle(Note(MK::kImportProfile, kCodeClick));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, profile_list, [](Pages& p, int i) {
  p.keys->Handle(Note(MK::kProfileList, kCodeClick, i % 3));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, report_rate, [](Pages& p, int i) {
  p.performance->Handle(Note(PP::kFirstRate + static_cast<uint32_t>(i % 4), kCodeClick));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, dpi_level, [](Pages& p, int i) {
  p.performance->Handle(Note(PP::kFirstLevel + static_cast<uint32_t>(i % 6), kCodeClick, 0, 3));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, dpi_colour, [](Pages& p, int i) {
  p.performance->Handle(Note(PP::kFirstLevel + static_cast<uint32_t>(i % 6), kCodeClick, 0, PP::kSwatchPart));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, dpi_slider_move, [](Pages& p, int i) {
  p.performance->Handle(Note(PP::kDpiSlider, PP::kCodeSliderMoved, i % 100));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, dpi_slider_release, [](Pages& p, int) {
  p.performance->Handle(Note(PP::kDpiSlider, kCodeClick));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, performance_reload, [](Pages& p, int) {
  p.performance->Reload(PageReload::kPerformancePage);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, button_page_reload, [](Pages& p, int) {
  p.keys->Reload(PageReload::kProfileList);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHandler, wake_method, [](Pages& p, int i) {
  p.settings->Handle(Note(SettingsPage::kWakeMethod, kCodeClick, i % 2));
})->Unit(benchmark::kMillisecond);

}  // namespace
