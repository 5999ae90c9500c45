// Macro paths users wait on: a key reaching the recorder until its event row is handed to the
// page, and the import and export of a full profile (7 buttons, 7 macros of 60 events).

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "macros/MacroRecorder.h"
#include "platform/Text.h"
#include "macros/ExchangeFiles.h"
#include "store/SettingsStore.h"
#include "support/TempDir.h"

namespace {

using namespace corvid;

constexpr int32_t kButtons[] = {208, 209, 210, 211, 212, 213, 214};

struct BenchStore {
  testing::TempDir dir;
  SettingsStore store;

  BenchStore() {
    std::filesystem::create_directories(dir.path() / "db");
    store.OpenDeviceDatabase(Utf8ToWide(dir.path().string()) + L"/", kDatabaseProductName);
    store.AddProfile({.name = L"Profile 1"});
    store.SetActiveProfile(1);
  }
  std::wstring File(const char* name) const { return Utf8ToWide((dir.path() / name).string()); }
};

// Seven macros of 60 events, one on each button.
void FillProfile(SettingsStore& store) {
  for (int32_t button : kButtons) {
    const int32_t macro = store.AddMacroWithSettings({.name = L"Macro " + std::to_wstring(button), .play_times = 2});
    std::vector<MacroEventRecord> events;
    for (int i = 0; i < 60; ++i)
      events.push_back({.type = 2 + i % 2, .record_index = i, .value = 65 + i / 2 % 26, .delay_time = 35, .desc = L"A"});
    store.ReplaceMacroEvents(macro, events);
    store.SetMouseKeyAssignment({.profile = 1, .key_code = button, .macro_type = 3, .macro_value = macro,
                                 .macro_desc = L"Macro"});
  }
}

void BM_ExportProfile(benchmark::State& state) {
  BenchStore bench;
  FillProfile(bench.store);
  const std::wstring file = bench.File("profile.xml");
  for (auto _ : state) benchmark::DoNotOptimize(ExportProfileFile(bench.store, 1, L"Profile 1", file));
}
BENCHMARK(BM_ExportProfile)->Unit(benchmark::kMillisecond);

// Every round creates the seven macros anew in the receiving database, as on another computer.
void BM_ImportProfile(benchmark::State& state) {
  BenchStore from;
  FillProfile(from.store);
  const std::wstring file = from.File("profile.xml");
  ExportProfileFile(from.store, 1, L"Profile 1", file);
  BenchStore to;
  // Macros of other names hold the file's ids here, so no round finds its macros already stored.
  for (int i = 0; i < 7; ++i) to.store.AddMacro(L"local");
  for (auto _ : state) {
    const ImportResult result = ImportProfileFile(to.store, file, 1, kButtons);
    if (!result.ok() || result.macros.size() != 7) state.SkipWithError("import failed");
  }
}
BENCHMARK(BM_ImportProfile)->Unit(benchmark::kMillisecond);

class NullView : public KeyCaptureView {
 public:
  void ShowRecording(bool) override {}
  void ClearEventList() override {}
  void AppendEventItem(const MacroEventItem& item) override { benchmark::DoNotOptimize(item.desc.data()); }
  void SetEventDelay(size_t, int32_t) override {}
  void ShowCapturedKey(const std::wstring&) override {}
  PlaybackControls ReadPlaybackControls() override { return {}; }
  void PostMessageBox(int, int) override {}
};

// One key press and its release, from the grab to the rows handed to the page (naming with
// the keyboard layout included). Restarted before the 60-event limit stops it.
void BM_RecordKey(benchmark::State& state) {
  BenchStore bench;
  const int32_t macro = bench.store.AddMacro(L"m");
  HeadlessKeyboardGrab grab;
  NullView view;
  MacroRecorder recorder(grab, bench.store, view, [] { return KeyboardLayout{}; });
  uint64_t time = 0;
  const uint32_t keycode = 30 + kXKeycodeOffset;  // A
  for (auto _ : state) {
    if (!recorder.recording()) {
      state.PauseTiming();
      recorder.StartRecording(macro, 1, L"");
      state.ResumeTiming();
    }
    grab.Type(GrabbedKey{false, keycode, time += 40});
    grab.Type(GrabbedKey{true, keycode, time += 40});
    if (recorder.events().size() >= 58) {
      state.PauseTiming();
      recorder.StopRecording();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RecordKey)->Unit(benchmark::kMicrosecond);

}  // namespace
