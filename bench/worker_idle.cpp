// The device worker's idle cost: CPU time the process spends per minute while the worker
// polls a connected (virtual) mouse and no task is queued. The virtual mouse runs in the
// same process, so its share of each exchange is included.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <thread>

#include "worker/WorkerBench.h"

namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

void BM_WorkerIdle(benchmark::State& state) {
  const auto arrangement = static_cast<corvid::emulator::VirtualArrangement>(state.range(0));
  const auto period = std::chrono::seconds(20);
  for (auto _ : state) {
    corvid::testing::WorkerBench w(arrangement, &corvid::SteadyWorkerClock());
    w.Scan();
    w.worker.Start();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // settle past the first poll
    const double cpu_before = ProcessCpuSeconds();
    const auto wall_before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(period);
    const double cpu = ProcessCpuSeconds() - cpu_before;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    w.worker.Stop();
    state.SetIterationTime(wall);
    state.counters["cpu_ms_per_minute"] = cpu * 1000.0 * 60.0 / wall;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["reports_per_minute"] = w.bench.mouse->Reports().size() * 60.0 / (wall + 1.0);
  }
}
BENCHMARK(BM_WorkerIdle)
    ->Arg(static_cast<int>(corvid::emulator::VirtualArrangement::kCable))
    ->Arg(static_cast<int>(corvid::emulator::VirtualArrangement::kReceiver))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
