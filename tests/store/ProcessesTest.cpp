// Several programs on one settings file at once (the window and corvidctl, or two corvidctl
// runs): separate processes, each with its own store, racing on a fresh file and on the same
// rows. Nothing is lost, nothing is made twice.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "store/ConfigKeys.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

InitialProfiles MouseProfiles() { return {{L"Profile 1", L"Profile 2", L"Profile 3"}, 3}; }

// Runs `body` in `count` child processes released together; returns how many exited 0.
int InChildren(int count, const std::function<bool(int index)>& body) {
  int release[2];
  if (pipe(release) != 0) return 0;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      close(release[1]);
      char go;
      const bool released = read(release[0], &go, 1) == 0;  // end of file: everyone starts
      _exit(released && body(i) ? 0 : 1);
    }
    children.push_back(child);
  }
  close(release[0]);
  close(release[1]);
  int succeeded = 0;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    succeeded += WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return succeeded;
}

TEST(SettingsProcesses, FirstRunsAtOnceCreateTheInitialProfilesOnce) {
  // The race is short; a few fresh files give it several chances.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "db");
    const std::wstring folder = Utf8ToWide(dir.path().string()) + L"/";
    const int succeeded = InChildren(6, [&](int) {
      SettingsStore store;
      return store.OpenDeviceDatabase(folder, kDatabaseProductName) &&
             store.EnsureInitialProfiles(MouseProfiles()) != ProfileSetup::kFailed;
    });
    EXPECT_EQ(succeeded, 6);

    RawDb raw(dir.path() / "db" / kDatabaseFileName);
    EXPECT_EQ(raw.Scalar("SELECT group_concat(profile || ':' || name, ',') FROM t_profile_data"),
              "1:Profile 1,2:Profile 2,3:Profile 3");
    EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_profile_data WHERE status = 1"), "1");
    EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "165");
    EXPECT_EQ(raw.Scalar("SELECT count(DISTINCT profile || key) FROM t_configdata"), "165");
  }
}

TEST(SettingsProcesses, TransactionsAcrossOperationsLoseNoUpdate) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "db");
  const std::wstring folder = Utf8ToWide(dir.path().string()) + L"/";
  {
    SettingsStore store;
    ASSERT_TRUE(store.OpenDeviceDatabase(folder, kDatabaseProductName));
    ASSERT_EQ(store.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kCreated);
    ASSERT_EQ(StoreConfigInt(store, 1, kConfigDpiIndex, 0), ConfigWrite::kStored);
  }
  // Read, then write what was read plus one: without the transaction two processes read the
  // same value and one increment is lost.
  constexpr int kProcesses = 4, kIncrements = 25;
  const int succeeded = InChildren(kProcesses, [&](int) {
    SettingsStore store;
    if (!store.OpenDeviceDatabase(folder, kDatabaseProductName)) return false;
    for (int i = 0; i < kIncrements; ++i) {
      SettingsTransaction transaction(store);
      if (!transaction.IsActive()) return false;
      const int32_t value = ReadConfigInt(store, 1, kConfigDpiIndex);
      if (StoreConfigInt(store, 1, kConfigDpiIndex, value + 1) != ConfigWrite::kStored) return false;
      if (!transaction.Commit()) return false;
    }
    return true;
  });
  EXPECT_EQ(succeeded, kProcesses);
  SettingsStore store;
  ASSERT_TRUE(store.OpenDeviceDatabase(folder, kDatabaseProductName));
  EXPECT_EQ(ReadConfigInt(store, 1, kConfigDpiIndex), kProcesses * kIncrements);
}

TEST(SettingsProcesses, WritersInTurnKeepEveryValue) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "db");
  const std::wstring folder = Utf8ToWide(dir.path().string()) + L"/";
  // Each process writes its own level many times while the others do the same; single
  // statements wait for each other's locks instead of failing.
  const int succeeded = InChildren(6, [&](int index) {
    SettingsStore store;
    if (!store.OpenDeviceDatabase(folder, kDatabaseProductName)) return false;
    if (store.EnsureInitialProfiles(MouseProfiles()) == ProfileSetup::kFailed) return false;
    for (int i = 1; i <= 20; ++i) {
      if (StoreConfigInt(store, 1, DpiGroupValueKey(index), 100 * (index + 1) * i) != ConfigWrite::kStored)
        return false;
    }
    return true;
  });
  EXPECT_EQ(succeeded, 6);
  SettingsStore store;
  ASSERT_TRUE(store.OpenDeviceDatabase(folder, kDatabaseProductName));
  for (int level = 0; level < 6; ++level) EXPECT_EQ(ReadConfigInt(store, 1, DpiGroupValueKey(level)), 2000 * (level + 1));
}

}  // namespace
}  // namespace corvid::testing
