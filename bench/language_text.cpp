// A text lookup reads its language file again every time; a page build does a few hundred.

#include <benchmark/benchmark.h>

#include "platform/Environment.h"
#include "platform/Text.h"

namespace {

void BM_TextLookup(benchmark::State& state) {
  corvid::Environment environment;
  environment.program_folder = corvid::Utf8ToWide(CORVID_PROGRAM_DIR);
  environment.language_id = static_cast<int>(state.range(0));
  int number = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(environment.Text(number == 0 ? 3 : 929));  // first and last entry
    number ^= 1;
  }
}
BENCHMARK(BM_TextLookup)->Arg(corvid::kLanguageEnglish)->Arg(corvid::kLanguageChinese);

}  // namespace
