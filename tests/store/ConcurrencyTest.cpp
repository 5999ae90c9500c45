// The UI thread and the device worker use the store at the same time. Each test runs two
// threads for a bounded number of rounds (and at most a few seconds) and checks that every
// row read is whole: a macro has all of its events or none, a light row never mixes two
// writes, and a reset never pulls the connection from under a running statement.

#include <atomic>
#include <chrono>
#include <thread>

#include "store/ConfigKeys.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

constexpr int kEventsPerMacro = 60;

// Stops a loop after `rounds` rounds or the time limit, whichever comes first.
class Rounds {
 public:
  explicit Rounds(int rounds) : left_(rounds), deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(3)) {}
  bool Next() { return left_-- > 0 && std::chrono::steady_clock::now() < deadline_; }

 private:
  int left_;
  std::chrono::steady_clock::time_point deadline_;
};

LightRecord UniformLight(int32_t value) {
  return {.profile = 1, .mode = 1, .brightness = value, .speed = value, .direction = value,
          .colorful = value, .colorindex = value, .color_value = value, .config_func = value,
          .reserved = value};
}

bool IsUniform(const LightRecord& light) {
  const int32_t v = light.brightness;
  return light.speed == v && light.direction == v && light.colorful == v && light.colorindex == v &&
         light.color_value == v && light.config_func == v && light.reserved == v;
}

TEST_F(StoreTest, UiAndWorkerThreadsNeverSeeTornRows) {
  store_.AddProfile({.name = L"Profile 1"});
  store_.InsertDefaultConfig(1);
  store_.AddLight(UniformLight(0));
  store_.SetActiveLight(1, 1);

  std::atomic<bool> workerDone{false};
  std::atomic<int> tornMacros{0}, tornLights{0}, lostConfig{0}, failedWrites{0};

  // Worker: saves and deletes whole macros, rewrites the light row, reads configuration.
  std::thread worker([&] {
    Rounds rounds(150);
    for (int32_t round = 1; rounds.Next(); ++round) {
      const int32_t macro = store_.AddMacro(L"\u5B8F " + std::to_wstring(round));
      if (macro == 0) ++failedWrites;
      std::vector<MacroEventRecord> events;
      for (int i = 0; i < kEventsPerMacro; ++i)
        events.push_back({.macro_id = macro, .type = 1, .record_index = i, .value = i, .desc = L"\u952E"});
      store_.AddMacroEvents(events);
      if (!store_.UpdateLight(1, 1, UniformLight(round))) ++failedWrites;
      if (ReadConfigInt(store_, 1, kConfigDpiIndex) == 0) ++lostConfig;
      if (round % 3 == 0 && !store_.DeleteMacro(macro)) ++failedWrites;
    }
    workerDone = true;
  });

  // UI: reads lists and rows, writes configuration values.
  Rounds rounds(1000000);
  for (int32_t round = 1; !workerDone && rounds.Next(); ++round) {
    std::vector<MacroRecord> macros;
    store_.LoadMacros(macros);
    for (const MacroRecord& macro : macros) {
      std::vector<MacroEventRecord> events;
      const int count = store_.LoadMacroEvents(macro.macro_id, events);
      if (count != 0 && count != kEventsPerMacro) ++tornMacros;
    }
    LightRecord light;
    if (!store_.GetLight(1, 1, light) || !IsUniform(light)) ++tornLights;
    if (!WriteConfigInt(store_, 1, kConfigDpiIndex, 1 + round % 5)) ++failedWrites;
    std::vector<ProfileRecord> profiles;
    if (store_.LoadProfiles(profiles) != 1) ++failedWrites;
  }
  worker.join();

  EXPECT_EQ(tornMacros, 0);
  EXPECT_EQ(tornLights, 0);
  EXPECT_EQ(lostConfig, 0);
  EXPECT_EQ(failedWrites, 0);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_macrorecord GROUP BY macro_id HAVING count(*) != 60"), "");
  EXPECT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
}

TEST_F(StoreTest, ResetAndReopenWhileTheOtherThreadReads) {
  store_.AddProfile({.name = L"Profile 1"});
  std::atomic<bool> resetsDone{false};
  std::atomic<int> impossibleCounts{0};

  std::thread ui([&] {
    Rounds rounds(60);
    while (rounds.Next()) {
      store_.ResetDeviceDatabase(DataFolder(), kDatabaseProductName);
      store_.AddProfile({.name = L"Profile 1"});
      store_.InsertDefaultConfig(1);
      store_.ReopenDeviceDatabase(DataFolder(), kDatabaseProductName);
    }
    resetsDone = true;
  });

  Rounds rounds(1000000);
  while (!resetsDone && rounds.Next()) {
    std::vector<ProfileRecord> profiles;
    const int count = store_.LoadProfiles(profiles);
    if (count > 1 || count != static_cast<int>(profiles.size())) ++impossibleCounts;
    std::wstring value;
    store_.GetConfigValue(1, kConfigDpiIndex, value);
    if (!value.empty() && value != L"1") ++impossibleCounts;
  }
  ui.join();

  EXPECT_EQ(impossibleCounts, 0);
  EXPECT_TRUE(store_.IsOpen());
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "55");
}

}  // namespace
}  // namespace corvid::testing
