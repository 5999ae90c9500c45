#include "update/WorkerTasks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/Text.h"
#include "update/Launch.h"
#include "update/LocalHttpServer.h"
#include "update/ZipBuilder.h"
#include "worker/WorkerBench.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using emulator::Identity;
using ::testing::ElementsAre;
using testing::ExecutableEntry;
using testing::LocalHttpServer;
using testing::TempDir;
using testing::WorkerBench;
using testing::WriteZip;
using testing::ZipEntry;

// The packaged program: it leaves a marker next to itself.
constexpr char kMarkerScript[] = "#!/bin/sh\necho started > \"$(dirname \"$0\")/marker\"\n";

// How long a few tasks against the local server may take at most. Reaching it means the
// worker hung; it is a bound, not a measurement.
constexpr std::chrono::seconds kTaskBound{60};

// Waits (bounded) for a detached program to leave its file.
bool WaitForFile(const fs::path& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(path);
}

// What the update tasks did and on which threads: the view's hooks and the hand-over's
// two steps all note here.
class UpdateLog : public UpdateView {
 public:
  void OnLatestVersion(UpdateKind, const std::wstring& latest) override { Note(L"latest " + latest); }
  void OnDownloadStarted(UpdateKind, const std::wstring& url) override { Note(L"download " + url); }
  void OnDownloadFailed(UpdateKind, const std::wstring& program) override { Note(L"failed " + program); }
  void OnHandOver(UpdateKind, const std::wstring& program) override { Note(L"hand over " + program); }

  void Note(const std::wstring& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    threads_.insert(std::this_thread::get_id());
  }
  std::vector<std::wstring> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::set<std::thread::id> Threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::wstring> events_;
  std::set<std::thread::id> threads_;
};

class UpdateOnWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    context_.installedSoftwareVersion = L"1.0.3";
    context_.softwareBaseUrl = server_.wbase() + L"upd/";
    context_.firmwareBaseUrl = server_.wbase() + L"fw/";
    context_.fetch.caFile = server_.caFile();
    context_.dataFolder = Utf8ToWide(data_.path().string()) + L"/";
    context_.view = &log_;
    // The real start, so the packaged program runs; only the exit is held back.
    context_.startProgram = [this](const std::wstring& program) {
      log_.Note(L"start " + program);
      return StartProgram(program);
    };
    context_.exitProcess = [this](int code) { log_.Note(L"exit " + std::to_wstring(code)); };
    // A task of the test's own tells which thread the worker runs on.
    w_.worker.SetTaskHandler(WorkerTask::ApplyMouseLight, [this] {
      workerThread_ = std::this_thread::get_id();
      return SendOutcome{};
    });
  }

  // As the main window registers them: task 20 reads the link's selected record.
  void RegisterWithTheLink() {
    RegisterUpdateTasks(w_.worker, context_, [this] { return SelectedReleaseNumber(w_.link, w_.bench.devices); });
  }

  // Runs the worker's thread until the posted tasks, and every task they post, have run.
  // The thread probe goes last: a rescan among the tasks may be what finds the device.
  void RunOnWorker(std::initializer_list<WorkerTask> tasks) {
    for (const WorkerTask task : tasks) w_.worker.PostTask(task);
    w_.worker.PostTask(WorkerTask::ApplyMouseLight);
    w_.worker.Start();
    const bool idle = w_.worker.WaitUntilIdle(kTaskBound);
    w_.worker.Stop();
    ASSERT_TRUE(idle) << "the worker did not finish its tasks";
  }

  // The worker's "task N ran|dropped" lines, without the thread probe.
  std::vector<std::string> Tasks() const {
    std::vector<std::string> tasks;
    for (const std::string& event : w_.window.Events()) {
      if (event.rfind("task ", 0) == 0 && event.rfind("task 15 ", 0) != 0) tasks.push_back(event);
    }
    return tasks;
  }

  void ExpectEverythingOnTheWorkerThread() const {
    ASSERT_NE(workerThread_, std::thread::id()) << "the probe did not run";
    EXPECT_NE(workerThread_, std::this_thread::get_id());
    EXPECT_EQ(log_.Threads(), std::set<std::thread::id>{workerThread_});
  }

  std::vector<std::string> RequestPaths() const {
    std::vector<std::string> paths;
    for (const auto& line : server_.Requests()) paths.push_back(line.substr(0, line.find('\t')));
    return paths;
  }

  fs::path temp() const { return data_.path() / "temp"; }
  std::wstring TempFile(const std::string& name) const { return Utf8ToWide((temp() / name).string()); }

  void ServeArchive(const std::string& path, const std::vector<ZipEntry>& entries) {
    fs::create_directories((server_.root() / path).parent_path());
    ASSERT_TRUE(WriteZip(server_.root() / path, entries));
  }

  TempDir data_;
  // Downloaded programs are started only when they came over verified https.
  LocalHttpServer server_{testing::Scheme::kHttps};
  UpdateLog log_;
  UpdateContext context_;
  std::thread::id workerThread_;
  // Last, so the worker and its handlers go before what they point at.
  WorkerBench w_;
};

// An installed 1.0.3 against a latest 1.0.10: the check posts the download, which unpacks
// the archive and starts the packaged program; the exit follows the start.
TEST_F(UpdateOnWorkerTest, NewerSoftwareIsDownloadedUnpackedAndHandedOverOnTheWorkerThread) {
  server_.Serve("upd/version", "1.0.10");
  ServeArchive("upd/Mouse-Software-1.0.10.zip",
               {ExecutableEntry("Mouse-Software-1.0.10.exe", kMarkerScript), ZipEntry{"notes.txt", "new"}});
  w_.Scan();
  RegisterWithTheLink();

  RunOnWorker({WorkerTask::CheckSoftwareVersion});

  EXPECT_THAT(Tasks(), ElementsAre("task 19 ran 0/0", "task 21 ran 0/0"));
  const std::wstring program = TempFile("Mouse-Software-1.0.10.exe");
  EXPECT_THAT(log_.Events(),
              ElementsAre(L"latest 1.0.10", L"download " + server_.wbase() + L"upd///Mouse-Software-1.0.10.zip",
                          L"start " + program, L"hand over " + program, L"exit 0"));
  ExpectEverythingOnTheWorkerThread();
  EXPECT_TRUE(WaitForFile(temp() / "marker")) << "the packaged program ran";
  EXPECT_TRUE(fs::exists(temp() / "notes.txt"));
  EXPECT_FALSE(fs::exists(temp() / "Mouse-Software-1.0.10.zip")) << "an archive that opened is deleted";
  EXPECT_TRUE(w_.bench.Sent().empty()) << "the update tasks send nothing to the mouse";
}

struct NoHandOverCase {
  const char* what;
  bool serveArchive;
  std::vector<ZipEntry> entries;
  std::vector<std::wstring> after;  // the log after "latest" and "download", each with the program's path
};

// The process may only end when something takes over from it.
TEST_F(UpdateOnWorkerTest, ADownloadThatStartsNoProgramLeavesTheProcessRunning) {
  const NoHandOverCase cases[] = {
      {"no archive on the server", false, {}, {L"failed "}},
      {"an archive without the program", true, {ZipEntry{"readme.txt", "nothing to run"}}, {L"start ", L"failed "}},
  };
  server_.Serve("upd/version", "1.0.10");
  w_.Scan();
  RegisterWithTheLink();
  const std::wstring program = TempFile("Mouse-Software-1.0.10.exe");
  const std::wstring url = server_.wbase() + L"upd///Mouse-Software-1.0.10.zip";
  for (const auto& c : cases) {
    std::error_code ec;
    fs::remove(server_.root() / "upd" / "Mouse-Software-1.0.10.zip", ec);
    if (c.serveArchive) ServeArchive("upd/Mouse-Software-1.0.10.zip", c.entries);
    log_.Clear();
    w_.window.ClearEvents();

    RunOnWorker({WorkerTask::CheckSoftwareVersion});

    EXPECT_THAT(Tasks(), ElementsAre("task 19 ran 0/0", "task 21 ran 0/0")) << c.what;
    std::vector<std::wstring> expected = {L"latest 1.0.10", L"download " + url};
    for (const std::wstring& event : c.after) expected.push_back(event + program);
    EXPECT_EQ(log_.Events(), expected) << c.what;
    ExpectEverythingOnTheWorkerThread();
  }
}

TEST_F(UpdateOnWorkerTest, EqualVersionsPostNothingFurther) {
  server_.Serve("upd/version", "1.0.3");
  ServeArchive("upd/Mouse-Software-1.0.3.zip", {ExecutableEntry("Mouse-Software-1.0.3.exe", kMarkerScript)});
  w_.Scan();
  RegisterWithTheLink();

  RunOnWorker({WorkerTask::CheckSoftwareVersion});

  EXPECT_THAT(Tasks(), ElementsAre("task 19 ran 0/0"));
  EXPECT_THAT(log_.Events(), ElementsAre(L"latest 1.0.3"));
  ExpectEverythingOnTheWorkerThread();
  EXPECT_THAT(RequestPaths(), ElementsAre("/upd/version"));
  EXPECT_FALSE(fs::exists(temp()));
}

TEST_F(UpdateOnWorkerTest, ASoftwareCheckPostedWithoutADeviceIsDroppedAndNeverAsks) {
  server_.Serve("upd/version", "1.0.10");
  ServeArchive("upd/Mouse-Software-1.0.10.zip", {ExecutableEntry("Mouse-Software-1.0.10.exe", kMarkerScript)});
  w_.bench.mouse->Detach(Identity::kCable);
  w_.Scan();
  ASSERT_FALSE(w_.link.DevicePresent());
  RegisterWithTheLink();

  RunOnWorker({WorkerTask::CheckSoftwareVersion});

  EXPECT_THAT(Tasks(), ElementsAre("task 19 dropped 0/0"));
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(log_.Events().empty());

  // The mouse arrives: its selection checks the firmware, the lost software check stays lost.
  w_.bench.mouse->Attach(Identity::kCable);
  w_.window.ClearEvents();
  RunOnWorker({WorkerTask::Rescan});

  EXPECT_THAT(Tasks(), ElementsAre("task 3 ran 0/0", "task 20 ran 0/0", "task 5 ran 0/0"));
  EXPECT_THAT(RequestPaths(), ElementsAre("/fw/version"));
  EXPECT_FALSE(fs::exists(temp()));
}

struct FirmwareCase {
  const char* answer;
  bool due;
};

// The virtual mouse reports release 0x0104, printed "104" and read as decimal.
TEST_F(UpdateOnWorkerTest, FirmwareCheckComparesTheSelectedRecordsReleaseReadAsDecimal) {
  const FirmwareCase cases[] = {
      {"103", false},
      {"104", false},
      {"105", true},
      {"200", true},  // 0x0104 taken as a number would be 260 and say no
  };
  w_.Scan();
  ASSERT_EQ(SelectedReleaseNumber(w_.link, w_.bench.devices), std::optional<uint16_t>(0x0104));
  RegisterWithTheLink();
  for (const auto& c : cases) {
    const std::string answer = c.answer;
    server_.Serve("fw/version", answer);
    ServeArchive("fw/FlashPilot-" + answer + ".zip", {ExecutableEntry("FlashPilot-" + answer + ".exe", kMarkerScript)});
    fs::remove_all(temp());
    log_.Clear();
    w_.window.ClearEvents();

    RunOnWorker({WorkerTask::CheckFirmwareVersion});

    const std::wstring latest = Utf8ToWide(answer);
    const std::wstring url = server_.wbase() + L"fw///FlashPilot-" + latest + L".zip";
    const std::wstring program = TempFile("FlashPilot-" + answer + ".exe");
    if (c.due) {
      EXPECT_THAT(Tasks(), ElementsAre("task 20 ran 0/0", "task 22 ran 0/0")) << answer;
      EXPECT_THAT(log_.Events(), ElementsAre(L"latest " + latest, L"download " + url, L"start " + program,
                                             L"hand over " + program, L"exit 0"))
          << answer;
      EXPECT_TRUE(WaitForFile(temp() / "marker")) << answer;
    } else {
      EXPECT_THAT(Tasks(), ElementsAre("task 20 ran 0/0")) << answer;
      EXPECT_THAT(log_.Events(), ElementsAre(L"latest " + latest)) << answer;
      EXPECT_FALSE(fs::exists(temp())) << answer;
    }
    EXPECT_EQ(context_.latestFirmwareVersion, latest) << answer;
    ExpectEverythingOnTheWorkerThread();
  }
}

// The firmware check is posted by the selection itself, as when the mouse is plugged in.
TEST_F(UpdateOnWorkerTest, SelectingTheMouseChecksItsFirmwareOnTheWorker) {
  server_.Serve("fw/version", "105");
  ServeArchive("fw/FlashPilot-105.zip", {ExecutableEntry("FlashPilot-105.exe", kMarkerScript)});
  RegisterWithTheLink();

  RunOnWorker({WorkerTask::Rescan});

  EXPECT_THAT(Tasks(), ElementsAre("task 3 ran 0/0", "task 20 ran 0/0", "task 5 ran 0/0", "task 22 ran 0/0"));
  ASSERT_FALSE(log_.Events().empty());
  EXPECT_EQ(log_.Events().back(), L"exit 0");
  ExpectEverythingOnTheWorkerThread();
  EXPECT_THAT(RequestPaths(), ElementsAre("/fw/version", "/fw///FlashPilot-105.zip", "/fw///FlashPilot-105.zip.sha256"));
  EXPECT_TRUE(WaitForFile(temp() / "marker"));
}

// Any answer would look newer than an unknown firmware, so without one nobody is asked.
TEST_F(UpdateOnWorkerTest, WithoutAReleaseNumberTheFirmwareCheckAsksNobody) {
  EXPECT_EQ(SelectedReleaseNumber(w_.link, w_.bench.devices), std::nullopt) << "nothing is selected yet";
  server_.Serve("fw/version", "105");
  w_.Scan();
  RegisterUpdateTasks(w_.worker, context_, [] { return std::optional<uint16_t>(); });
  context_.latestFirmwareVersion = L"stale";

  RunOnWorker({WorkerTask::CheckFirmwareVersion});

  EXPECT_THAT(Tasks(), ElementsAre("task 20 ran 0/0"));
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(log_.Events().empty());
  EXPECT_EQ(context_.latestFirmwareVersion, L"");
}

}  // namespace
}  // namespace corvid
