/*
 * Tests the light page's model of a profile's light modes, which are kept as rows in the settings
 * store per profile and mode. EnsureLightRows creates the rows from the layout's templates once,
 * and ListLightModes and ControlsOf decide which modes and controls the page offers. LoadLightPage
 * and ShowLightMode set the active mode, the session's flags and the music visualizer.
 * StoreLightField and the area-colour functions write single values. RequestLightApply queues the
 * worker task that sends the row. Because edits are stored first and the task reads the row when
 * it runs, a burst of edits needs only one queued task until that task starts.
 */
#include "lighting/LightModes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "device/worker/DeviceWorker.h"
#include "lighting/LightBench.h"
#include "lighting/LightCommand.h"
#include "lighting/LiveEffects.h"
#include "lighting/Visualizer.h"
#include "platform/audio/ScriptedLoopback.h"
#include "store/SettingsStore.h"
#include "worker/WorkerBench.h"

namespace corvid {
namespace {

using testing::MouseBench;
using testing::ShippedLayout;

// Reduces the listed items to their mode numbers so that whole lists can be compared.
std::vector<int32_t> ModesOf(const std::vector<LightModeItem>& items) {
  std::vector<int32_t> modes;
  for (const auto& item : items) modes.push_back(item.mode);
  return modes;
}

TEST(EnsureLightRows, CreatesOneRowPerTemplateInOrderWithTheDefaultModeActive) {
  MouseBench bench;
  const DeviceLayout layout = ShippedLayout();
  EXPECT_EQ(bench.store.CountLights(1), 0);
  ASSERT_TRUE(EnsureLightRows(bench.store, layout, 1));

  std::vector<LightRecord> rows;
  // LoadLights returns the row count: the shipped layout has eight templates.
  ASSERT_EQ(bench.store.LoadLights(1, rows), 8);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 33}, {2, 99},  {3, 3},    {4, 71},
                                                            {5, 129}, {6, 0}, {12, 512}, {13, 1024}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].mode, expected[i].first);
    EXPECT_EQ(rows[i].config_func, expected[i].second);
    // Each row's name is the template's text number as a string, 870 to 877 in template order.
    EXPECT_EQ(rows[i].name, std::to_wstring(870 + i));
    EXPECT_EQ(rows[i].brightness, 3);
    EXPECT_EQ(rows[i].speed, 1);
    EXPECT_EQ(rows[i].colorful, 7);
    EXPECT_EQ(rows[i].color_value, 0x00FDA80F);
    // Only the layout's default mode, 3, starts active.
    EXPECT_EQ(rows[i].status, rows[i].mode == 3 ? 1 : 0);
  }
  // The active mode is the row whose status is 1.
  EXPECT_EQ(bench.store.GetActiveLightMode(1), 3);

  // A second load finds the rows and leaves them (and the mode the user chose) alone.
  ASSERT_TRUE(bench.store.SetActiveLight(1, 5));
  ASSERT_TRUE(EnsureLightRows(bench.store, layout, 1));
  EXPECT_EQ(bench.store.CountLights(1), 8);
  EXPECT_EQ(bench.store.GetActiveLightMode(1), 5);
  EXPECT_EQ(bench.store.CountLights(2), 0);  // other profiles get theirs when first loaded
}

TEST(EnsureLightRows, ALayoutWhoseDefaultModeIsNoTemplateActivatesTheFirstRow) {
  MouseBench bench;
  DeviceLayout layout = ShippedLayout();
  // 42 matches no template, so the first row, mode 1, becomes active instead.
  layout.default_mode = 42;
  ASSERT_TRUE(EnsureLightRows(bench.store, layout, 1));
  EXPECT_EQ(bench.store.GetActiveLightMode(1), 1);
}

TEST(EnsureLightRows, ALayoutWithoutLightModesCreatesNothing) {
  MouseBench bench;
  // An empty layout has no templates; the call fails and stores nothing.
  EXPECT_FALSE(EnsureLightRows(bench.store, DeviceLayout{}, 1));
  EXPECT_EQ(bench.store.CountLights(1), 0);
}

// The light page is loaded by the window and the worker, and corvidctl may run beside the
// window: however they meet, a profile's rows are created once.
TEST(EnsureLightRows, ThreadsAndProgramsLoadingAtOnceCreateTheRowsOnce) {
  // Four threads per profile, two on each connection, are released together by the go flag so that
  // their calls to EnsureLightRows overlap.
  MouseBench bench;
  const DeviceLayout layout = ShippedLayout();
  SettingsStore other_program;  // a second connection to the same file
  ASSERT_TRUE(other_program.OpenDatabaseFile(Utf8ToWide(bench.store.DatabasePathUtf8())));
  for (int32_t profile = 1; profile <= 3; ++profile) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // Odd threads use the second connection and even threads the bench's own.
      SettingsStore& store = t % 2 ? other_program : bench.store;
      // store is a reference that is rebound on each loop pass, so it is captured explicitly by
      // reference, and profile is captured by value.
      threads.emplace_back([&, profile, &store = store] {
        while (!go) std::this_thread::yield();
        EnsureLightRows(store, layout, profile);
      });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(bench.store.CountLights(profile), 8) << profile;
    std::vector<LightRecord> rows;
    bench.store.LoadLights(profile, rows);
    // The racing threads must also leave exactly one active row.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const LightRecord& r) { return r.status == 1; }), 1);
  }
}

TEST(ListLightModes, LiveOnlyRowsAreLeftOutFromDeviceType701) {
  MouseBench bench;
  DeviceLayout layout = ShippedLayout();
  // A row that is live and uses a control besides stays listed everywhere.
  layout.light_modes.push_back({L"878", 14, 0x200 | 0x01});
  ASSERT_TRUE(EnsureLightRows(bench.store, layout, 1));
  const struct {
    int32_t device_type;
    std::vector<int32_t> modes;
  } cases[] = {
      {601, {1, 2, 3, 4, 5, 6, 12, 13, 14}},
      {700, {1, 2, 3, 4, 5, 6, 12, 13, 14}},
      {701, {1, 2, 3, 4, 5, 6, 14}},
      {801, {1, 2, 3, 4, 5, 6, 14}},
  };
  // From device type 701 up, rows whose config_func has only the live bits, 12 (0x200) and 13
  // (0x400), are left out. Types 601 and 700 list every row.
  for (const auto& c : cases) EXPECT_EQ(ModesOf(ListLightModes(bench.store, 1, c.device_type)), c.modes) << c.device_type;
  const auto items = ListLightModes(bench.store, 1, 601);
  // The stored name "870" comes back as the number 870.
  EXPECT_EQ(items.front().text_number, 870);
}

// Bits 0x01, 0x02, 0x04, 0x20, 0x40, 0x80, 0x200 and 0x400 each switch on one control, in the
// order the lambda takes them. For example, 71 = 0x40 + 0x04 + 0x02 + 0x01 sets the first, second,
// third and fifth.
TEST(ControlsOf, FollowTheConfigFuncBits) {
  const auto controls = [](bool b, bool s, bool d, bool c, bool k, bool a, bool m, bool x) {
    return LightControls{b, s, d, c, k, a, m, x};
  };
  const struct {
    int32_t config_func;
    LightControls controls;
  } cases[] = {
      {0, controls(false, false, false, false, false, false, false, false)},
      {33, controls(true, false, false, true, false, false, false, false)},
      {99, controls(true, true, false, true, true, false, false, false)},
      {71, controls(true, true, true, false, true, false, false, false)},
      {129, controls(true, false, false, false, false, true, false, false)},
      {0x200, controls(false, false, false, false, false, false, true, false)},
      {0x400, controls(false, false, false, false, false, false, false, true)},
      {0x18, controls(false, false, false, false, false, false, false, false)},  // bits no control uses
  };
  for (const auto& c : cases) EXPECT_EQ(ControlsOf(c.config_func), c.controls) << c.config_func;
}

class LightPageTest : public ::testing::Test {
 protected:
  // The visualizer runs on a scripted loopback, so no real audio is captured.
  LightPageTest() : visualizer(std::make_unique<audio::ScriptedLoopback>()) {}
  MouseBench bench;
  SessionState session;
  Visualizer visualizer;
  DeviceLayout layout = ShippedLayout();
};

TEST_F(LightPageTest, LoadingShowsTheActiveModeAndItsControls) {
  // The rows were never ensured here, yet eight modes are shown, so loading creates them.
  const LightPage page = LoadLightPage(bench.store, layout, session, &visualizer, 1, 601);
  EXPECT_EQ(page.modes.size(), 8u);
  EXPECT_EQ(page.current_mode, 3);
  EXPECT_EQ(page.current.mode, 3);
  EXPECT_EQ(page.controls, ControlsOf(3));
  // The session's flags are the active row's config_func: 3 for the cycle mode.
  EXPECT_EQ(session.active_light_flags, 3);
  EXPECT_FALSE(visualizer.Active());
  // The area colours come from the profile's configuration rows.
  EXPECT_EQ(page.areas[0], 255u);
  EXPECT_EQ(page.areas[5], 16711935u);
}

TEST_F(LightPageTest, ShowingAModeMakesItActiveAndRunsTheVisualizerOnlyForMusic) {
  ASSERT_TRUE(EnsureLightRows(bench.store, layout, 1));
  const struct {
    int32_t mode;
    int32_t flags;
    bool music;
  } steps[] = {{12, 0x200, true}, {13, 0x400, false}, {12, 0x200, true}, {1, 33, false}};
  for (const auto& s : steps) {
    LightRecord row;
    ASSERT_TRUE(ShowLightMode(bench.store, session, &visualizer, 1, s.mode, &row));
    EXPECT_EQ(row.mode, s.mode);
    EXPECT_EQ(bench.store.GetActiveLightMode(1), s.mode);
    EXPECT_EQ(session.active_light_flags, s.flags);
    EXPECT_EQ(visualizer.Active(), s.music);
  }
  // A mode the profile does not have changes nothing.
  EXPECT_FALSE(ShowLightMode(bench.store, session, &visualizer, 1, 7, nullptr));
  EXPECT_EQ(bench.store.GetActiveLightMode(1), 1);
  EXPECT_EQ(session.active_light_flags, 33);
}

TEST_F(LightPageTest, EachEditWritesOneFieldOfTheCurrentProfilesRow) {
  ASSERT_TRUE(EnsureLightRows(bench.store, layout, 1));
  ASSERT_TRUE(EnsureLightRows(bench.store, layout, 2));
  ASSERT_TRUE(StoreLightField(bench.store, 2, 4, LightField::kBrightness, 1));
  ASSERT_TRUE(StoreLightField(bench.store, 2, 4, LightField::kSpeed, 2));
  ASSERT_TRUE(StoreLightField(bench.store, 2, 4, LightField::kDirection, 1));
  // Button 575 maps to scheme 3, which is stored in colorful.
  ASSERT_TRUE(StoreLightField(bench.store, 2, 4, LightField::kScheme, SchemeOfButton(575)));
  ASSERT_TRUE(StoreLightField(bench.store, 2, 4, LightField::kColour, ColourFromFields(L"300", L"0", L"18")));
  LightRecord row;
  ASSERT_TRUE(bench.store.GetLight(2, 4, row));
  EXPECT_EQ(row.brightness, 1);
  EXPECT_EQ(row.speed, 2);
  EXPECT_EQ(row.direction, 1);
  EXPECT_EQ(row.colorful, 3);
  // "300" becomes 300 & 0xFF = 44 in the red byte and "18" goes into the blue byte, giving 44 +
  // (18 << 16).
  EXPECT_EQ(row.color_value, 44 + (18 << 16));  // "300" is stored as 300 & 0xFF
  // config_func is not one of the edited fields, so it keeps the template's 71.
  EXPECT_EQ(row.config_func, 71);
  // The same mode of profile 1 and the other modes of profile 2 are untouched.
  ASSERT_TRUE(bench.store.GetLight(1, 4, row));
  EXPECT_EQ(row.brightness, 3);
  ASSERT_TRUE(bench.store.GetLight(2, 3, row));
  EXPECT_EQ(row.speed, 1);
  // A mode without a row is not created by an edit.
  EXPECT_FALSE(StoreLightField(bench.store, 3, 4, LightField::kBrightness, 2));
  EXPECT_EQ(bench.store.CountLights(3), 0);
}

TEST(SchemeOfButton, SevenPresetsAndTheColourfulButton) {
  const struct {
    int id;
    int32_t scheme;
  } cases[] = {{571, -1}, {572, 0}, {575, 3}, {578, 6}, {579, 7}, {580, -1}, {586, -1}};
  // By these cases, buttons 572 to 578 give presets 0 to 6, 579 gives 7, and 571 and ids from 580
  // give -1.
  for (const auto& c : cases) EXPECT_EQ(SchemeOfButton(c.id), c.scheme) << c.id;
}

TEST(ColourFromFields, TakesTheLowByteOfEachLeadingNumber) {
  const struct {
    const wchar_t *red, *green, *blue;
    int32_t colour;
  } cases[] = {
      {L"15", L"168", L"253", 0x00FDA80F},
      {L"300", L"256", L"511", 0x00FF002C},
      {L"", L"abc", L"12x", 0x000C0000},
      {L"255", L"255", L"255", 0x00FFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourFromFields(c.red, c.green, c.blue), c.colour);
}

TEST(AreaColours, AreStoredPerProfileInTheConfigurationRows) {
  MouseBench bench;
  ASSERT_TRUE(StoreAreaColour(bench.store, 2, 3, 0x00123456));
  EXPECT_EQ(LoadAreaColours(bench.store, 2)[3], 0x00123456u);
  EXPECT_EQ(LoadAreaColours(bench.store, 1)[3], 16711680u);
  std::wstring stored;
  // Area 3 of profile 2 is stored under its own configuration key as a decimal string: 0x123456 is
  // 1193046.
  ASSERT_TRUE(bench.store.GetConfigValue(2, L"lightmode5_area3_rgb", stored));
  EXPECT_EQ(stored, L"1193046");
  // Bits above the colour are not stored; areas out of range and profiles without the rows
  // fail instead of reporting a colour that was never kept.
  ASSERT_TRUE(StoreAreaColour(bench.store, 1, 0, 0xFF00FF00));
  // The top byte 0xFF is dropped, leaving 0x0000FF00.
  EXPECT_EQ(LoadAreaColours(bench.store, 1)[0], 0x0000FF00u);
  // Areas 0 to 5 are accepted, so 6 and -1 fail, and profile 9 fails because it has no area rows.
  EXPECT_FALSE(StoreAreaColour(bench.store, 1, 6, 0));
  EXPECT_FALSE(StoreAreaColour(bench.store, 1, -1, 0));
  EXPECT_FALSE(StoreAreaColour(bench.store, 9, 0, 0));
}

// An edit is stored at once and sent by task 15, which reads the row when it runs.
class LightApplyTest : public ::testing::Test {
 protected:
  LightApplyTest() {
    // Profile 1's rows exist before any edit, so every StoreLightField in Drag finds the
    // cycle-mode row.
    EnsureLightRows(rig.bench.store, ShippedLayout(), 1);
    rig.Scan();
  }
  // Simulates a brightness slider on the active cycle mode. Each position is stored first and then
  // a send is requested, and posted counts how many requests actually queued a task.
  void Drag(std::initializer_list<int32_t> positions) {
    for (const int32_t position : positions) {
      StoreLightField(rig.bench.store, 1, 3, LightField::kBrightness, position);
      posted += RequestLightApply(rig.worker);
    }
  }
  testing::WorkerBench rig;
  int posted = 0;
};

TEST_F(LightApplyTest, ADragBehindAQueuedTaskQueuesOneLightTaskThatSendsTheLastValue) {
  // The queued DPI task keeps the light task from starting, so later requests find it still
  // waiting.
  rig.worker.PostTask(WorkerTask::SetDpiLevel);
  Drag({1, 2, 3, 4, 5});
  EXPECT_EQ(posted, 1);
  // The queue holds the DPI task and one light task.
  EXPECT_EQ(rig.worker.PendingTasks(), 2u);
  LightRecord row;
  ASSERT_TRUE(rig.bench.store.GetLight(1, 3, row));
  // The row already holds the last value before anything is sent.
  EXPECT_EQ(row.brightness, 5);

  while (rig.worker.PendingTasks() > 0) rig.worker.Step();
  const auto light = rig.bench.mouse->Model().Profile(1)->light;
  EXPECT_TRUE(light.set);
  EXPECT_EQ(light.brightness, 5);
}

TEST_F(LightApplyTest, AnEditWhileTheLightTaskRunsQueuesAnother) {
  // The running task has read its row already; the edit that follows must be sent again.
  std::atomic<bool> running{false}, release{false};
  // The handler sends first and then blocks, so the row has been read before the test's next edit.
  rig.worker.SetTaskHandler(WorkerTask::ApplyMouseLight, [&] {
    const SendOutcome sent = ApplyMouseLight(rig.bench.devices, rig.bench.store, rig.worker.Context());
    running = true;
    while (!release) std::this_thread::yield();
    return sent;
  });
  Drag({1});
  rig.worker.Start();
  while (!running) std::this_thread::yield();
  // The first task already read brightness 1, so this edit must queue a second task.
  Drag({2});
  EXPECT_EQ(posted, 2);
  Drag({3});  // the second task waits: no third
  EXPECT_EQ(posted, 2);
  release = true;
  // The wait is bounded so that a stuck worker fails the test instead of hanging it.
  ASSERT_TRUE(rig.worker.WaitUntilIdle(std::chrono::seconds(10)));
  rig.worker.Stop();
  // The second task ran after the last edit and read brightness 3.
  EXPECT_EQ(rig.bench.mouse->Model().Profile(1)->light.brightness, 3);
}

}  // namespace
}  // namespace corvid
