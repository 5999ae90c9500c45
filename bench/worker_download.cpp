// DownloadAllButtons of a profile with seven stored buttons, two of them macros, against the
// virtual mouse by cable: five button commands and twice six macro blocks with their replies
// and the protocol's 20 ms pauses.

#include <benchmark/benchmark.h>

#include "commands/MouseBench.h"
#include "device/commands/DeviceCommands.h"
#include "keys/KeyFunction.h"

namespace {

using corvid::KeyFunctionType;
using corvid::ToInt;

void BM_DownloadAllButtons(benchmark::State& state) {
  corvid::testing::MouseBench bench;
  std::vector<std::array<int32_t, 3>> events;
  for (int i = 0; i < 10; ++i) events.push_back({i % 2 ? 3 : 2, 65 + i / 2, 50});
  const int32_t first = bench.AddMacro(1, 0, events);
  const int32_t second = bench.AddMacro(3, 0x10, events);
  bench.AssignButton(1, 208, ToInt(KeyFunctionType::MouseFunction), 208);
  bench.AssignButton(1, 209, ToInt(KeyFunctionType::MouseFunction), 209);
  bench.AssignButton(1, 210, ToInt(KeyFunctionType::Macro), first);
  bench.AssignButton(1, 211, ToInt(KeyFunctionType::Macro), second);
  bench.AssignButton(1, 212, ToInt(KeyFunctionType::MediaFunction), 234);
  bench.AssignButton(1, 213, ToInt(KeyFunctionType::KeyboardKey), 4);
  bench.AssignButton(1, 214, ToInt(KeyFunctionType::MouseFunction), 213);

  corvid::DeviceCommands commands(bench.devices, bench.store);
  corvid::CommandContext context;
  context.connection_mode = bench.Mode();
  context.device_type = corvid::testing::kBenchDeviceType;
  context.profile = 1;
  int reports = 0;
  for (auto _ : state) {
    const corvid::SendOutcome sent = commands.DownloadAllButtons(context);
    reports = sent.reports;
    if (!sent.AllDelivered()) state.SkipWithError("a report was not delivered");
  }
  state.counters["reports"] = reports;
}
BENCHMARK(BM_DownloadAllButtons)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
