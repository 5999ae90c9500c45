// `corvidctl --virtual-mouse=cable status` as a user runs it: the whole process, from start to
// exit, timed by the wall clock. The figure to read is the median. Runs in a private home;
// one run before the timing creates the settings database, as a first start would.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

// Runs corvidctl with `args`, output discarded; the exit status, or -1.
int RunCorvidctl(const std::vector<std::string>& args) {
  const std::string program = std::string(CORVID_PROGRAM_DIR) + "corvidctl";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void Time(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = RunCorvidctl(args);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) state.SkipWithError("corvidctl did not exit with 0");
  }
}

void BM_CtlStatusVirtualCable(benchmark::State& state) {
  corvid::testing::IsolatedHome home;
  const std::vector<std::string> args = {"--virtual-mouse=cable", "status"};
  RunCorvidctl(args);  // the first start creates the settings database
  Time(state, args);
}
BENCHMARK(BM_CtlStatusVirtualCable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

void BM_CtlStatusFirstStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    corvid::testing::IsolatedHome home;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const int status = RunCorvidctl({"--virtual-mouse=cable", "status"});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) state.SkipWithError("corvidctl did not exit with 0");
  }
}
BENCHMARK(BM_CtlStatusFirstStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

}  // namespace
