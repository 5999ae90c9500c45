// Settings store costs on the paths users wait on: saving a recorded macro (60 events in one
// transaction), reading it back, the reads of a profile list reload, the check of the initial
// profiles and reopening the file.

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Text.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStore.h"
#include "support/TempDir.h"

namespace {

using corvid::SettingsStore;

struct BenchStore {
  corvid::testing::TempDir dir;
  SettingsStore store;

  BenchStore() {
    std::filesystem::create_directories(dir.path() / "db");
    store.OpenDeviceDatabase(corvid::Utf8ToWide(dir.path().string()) + L"/", corvid::kDatabaseProductName);
    for (int32_t profile = 1; profile <= 3; ++profile) {
      store.AddProfile({.name = L"Profile " + std::to_wstring(profile)});
      store.InsertDefaultConfig(profile);
    }
    store.SetActiveProfile(1);
  }
};

std::vector<corvid::MacroEventRecord> RecordedMacro(int32_t macroId) {
  std::vector<corvid::MacroEventRecord> events;
  for (int i = 0; i < 60; ++i)
    events.push_back({.macro_id = macroId, .type = i % 2 ? 2 : 1, .record_index = i,
                      .value = 4 + i / 2, .delay_time = 35, .desc = L"A"});
  return events;
}

void BM_SaveMacro60Events(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) {
    const int32_t macro = bench.store.AddMacro(L"Macro");
    std::vector<corvid::MacroEventRecord> events = RecordedMacro(macro);
    bench.store.AddMacroEvents(events);
    state.PauseTiming();
    bench.store.DeleteMacro(macro);  // keep the file the same size from round to round
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveMacro60Events)->Unit(benchmark::kMicrosecond);

void BM_SaveAndReadBackMacro60Events(benchmark::State& state) {
  BenchStore bench;
  std::vector<corvid::MacroEventRecord> read;
  for (auto _ : state) {
    const int32_t macro = bench.store.AddMacro(L"Macro");
    std::vector<corvid::MacroEventRecord> events = RecordedMacro(macro);
    bench.store.AddMacroEvents(events);
    benchmark::DoNotOptimize(bench.store.LoadMacroEvents(macro, read));
    state.PauseTiming();
    bench.store.DeleteMacro(macro);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveAndReadBackMacro60Events)->Unit(benchmark::kMicrosecond);

void BM_LoadMacro60Events(benchmark::State& state) {
  BenchStore bench;
  const int32_t macro = bench.store.AddMacro(L"Macro");
  std::vector<corvid::MacroEventRecord> events = RecordedMacro(macro);
  bench.store.AddMacroEvents(events);
  std::vector<corvid::MacroEventRecord> read;
  for (auto _ : state) benchmark::DoNotOptimize(bench.store.LoadMacroEvents(macro, read));
}
BENCHMARK(BM_LoadMacro60Events)->Unit(benchmark::kMicrosecond);

// Profile list reload: the profiles, the active one, and every configuration value of it.
void BM_ProfileListReloadReads(benchmark::State& state) {
  BenchStore bench;
  std::vector<corvid::ProfileRecord> profiles;
  std::wstring value;
  for (auto _ : state) {
    bench.store.LoadProfiles(profiles);
    const int32_t active = bench.store.GetActiveProfileId();
    for (const corvid::ConfigDefault& row : corvid::kDefaultConfigRows)
      benchmark::DoNotOptimize(bench.store.GetConfigValue(active, row.key, value));
  }
}
BENCHMARK(BM_ProfileListReloadReads)->Unit(benchmark::kMicrosecond);

// Every profile list reload first makes sure the initial profiles are complete; with nothing
// missing that is reads only.
void BM_EnsureInitialProfilesWhenComplete(benchmark::State& state) {
  BenchStore bench;
  const corvid::InitialProfiles initial{{L"Profile 1", L"Profile 2", L"Profile 3"}, 3};
  for (auto _ : state) benchmark::DoNotOptimize(bench.store.EnsureInitialProfiles(initial));
}
BENCHMARK(BM_EnsureInitialProfilesWhenComplete)->Unit(benchmark::kMicrosecond);

// Selecting a device reopens the file: the integrity and schema checks run each time.
void BM_ReopenExistingDatabase(benchmark::State& state) {
  BenchStore bench;
  const std::wstring folder = corvid::Utf8ToWide(bench.dir.path().string()) + L"/";
  for (auto _ : state) benchmark::DoNotOptimize(bench.store.ReopenDeviceDatabase(folder, corvid::kDatabaseProductName));
}
BENCHMARK(BM_ReopenExistingDatabase)->Unit(benchmark::kMicrosecond);

}  // namespace
