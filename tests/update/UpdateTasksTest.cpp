/*
 * Tests the update tasks one by one. CheckSoftwareVersion and CheckFirmwareVersion fetch a short
 * version text and store it in the context. DownloadSoftware and DownloadFirmwareTool build the
 * archive name from that stored version, fetch "<name>.zip" and any "<name>.zip.sha256", and
 * unpack into temp/ below the data folder. They start the packaged program and exit with 0 only
 * after a verified https transfer. RecordingView captures what the tasks report, and the fixture
 * swaps program start and process exit for recorders. A check must run before a download, unless a
 * test sets latestSoftwareVersion itself. StartProgram, OpenAddress and the text helpers are
 * tested last.
 */
#include "update/UpdateTasks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/Text.h"
#include "update/Digest.h"
#include "update/Launch.h"
#include "update/LocalHttpServer.h"
#include "update/ZipBuilder.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::ExecutableEntry;
using testing::IsolatedHome;
using testing::ListTree;
using testing::LocalHttpServer;
using testing::Scheme;
using testing::SymlinkEntry;
using testing::WriteZip;
using testing::ZipEntry;

// The packaged program of the end-to-end tests: it leaves a marker next to itself.
constexpr char kMarkerScript[] = "#!/bin/sh\necho started > \"$(dirname \"$0\")/marker\"\n";

// Waits (bounded) for a detached program to leave its file.
bool WaitForFile(const fs::path& path) {
  // 500 tries of 20 ms bound the wait to about 10 seconds; the result says whether the file turned
  // up in time.
  for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(path);
}

// Keeps each event as one wide string in arrival order, so a test can compare the whole sequence
// at once. Refusals are kept as (reason, fetch failure) pairs, and progress keeps only the last
// received count.
class RecordingView : public UpdateView {
 public:
  void OnLatestVersion(UpdateKind, const std::wstring& latest) override { events.push_back(L"latest " + latest); }
  void OnDownloadStarted(UpdateKind, const std::wstring& url) override { events.push_back(L"download " + url); }
  // The total is ignored: a received count above zero is all the tests check.
  void OnDownloadProgress(UpdateKind, uint64_t received, uint64_t) override { lastReceived = received; }
  void OnDownloadRefused(UpdateKind, DownloadRefusal why, FetchFailure failure) override {
    refusals.emplace_back(why, failure);
  }
  void OnDownloadFailed(UpdateKind, const std::wstring& program) override { events.push_back(L"failed " + program); }
  void OnNotStarted(UpdateKind, const std::wstring& program, const std::wstring& folder) override {
    events.push_back(L"not started " + program + L" in " + folder);
  }
  void OnHandOver(UpdateKind, const std::wstring& program) override { events.push_back(L"hand over " + program); }

  std::vector<std::wstring> events;
  std::vector<std::pair<DownloadRefusal, FetchFailure>> refusals;
  uint64_t lastReceived = 0;
};

class UpdateTasksTest : public ::testing::Test {
 protected:
  // startProgram returns startResult_, so a test can make a start fail; exitProcess only records
  // the code.
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    context_.installedSoftwareVersion = L"1.0.3";
    context_.softwareBaseUrl = server_.wbase() + L"upd/";
    context_.firmwareBaseUrl = server_.wbase() + L"fw/";
    context_.view = &view_;
    context_.startProgram = [this](const std::wstring& program) {
      started_.push_back(program);
      return startResult_;
    };
    context_.exitProcess = [this](int code) { exits_.push_back(code); };
    // The trailing "/" lets expected paths such as the "not started … in <temp>/" event line up
    // exactly.
    context_.dataFolder = Utf8ToWide(dataFolder().string()) + L"/";
  }

  // Downloads are started only from a verified https server: this one, trusted through its
  // test certificate.
  void UseSecureServer() {
    ASSERT_TRUE(secure_.running());
    context_.softwareBaseUrl = secure_.wbase() + L"upd/";
    context_.firmwareBaseUrl = secure_.wbase() + L"fw/";
    context_.fetch.caFile = secure_.caFile();
  }

  fs::path dataFolder() const { return home_.documents() / "Ardenza V4 Max Gaming Mouse(209) Files"; }
  fs::path temp() const { return dataFolder() / "temp"; }
  std::wstring TempFile(const std::string& name) const { return Utf8ToWide((temp() / name).string()); }
  // The server logs one line per request, with the path before a tab. Cutting at the first tab
  // keeps the path; a line without a tab is kept whole, because find returns npos.
  static std::vector<std::string> RequestPaths(const LocalHttpServer& server) {
    std::vector<std::string> paths;
    for (const auto& line : server.Requests()) paths.push_back(line.substr(0, line.find('\t')));
    return paths;
  }
  std::vector<std::string> RequestPaths() const { return RequestPaths(server_); }

  IsolatedHome home_;
  LocalHttpServer server_;
  // This server is built for every test, but the context uses it only after UseSecureServer.
  LocalHttpServer secure_{Scheme::kHttps};
  RecordingView view_;
  UpdateContext context_;
  std::vector<std::wstring> started_;
  std::vector<int> exits_;
  // Starts succeed unless a test sets this to false.
  bool startResult_ = true;
};

struct SoftwareCase {
  // nullptr removes the file entirely, while "" serves an empty body; both cases are listed.
  const char* answer;  // nullptr: the server has no "version"
  bool due;
  const wchar_t* latest;
};

TEST_F(UpdateTasksTest, SoftwareCheckTakesShortAnswersAndAsksForTheDownloadWhenNewerOrShapedDifferently) {
  // From these cases, the answer is trimmed of blanks and line ends and must then be 1 to 10
  // characters long. Any accepted text other than 1.0.3 that is not an older 1.0.x counts as due,
  // including "1.0". A rejected answer keeps the previous value. Example: "\t 1.0.10 \r\n\r\n" has
  // 13 characters, trims to 6 and is accepted.
  const SoftwareCase cases[] = {
      {"1.0.10", true, L"1.0.10"},
      {"1.0", true, L"1.0"},  // different number of components
      {"1.0.3", false, L"1.0.3"},
      {"1.0.3\r\n", false, L"1.0.3"},           // blanks and line ends around it are no part of it
      {"\t 1.0.10 \r\n\r\n", true, L"1.0.10"},  // 13 characters, 6 once trimmed
      {"\r\n", false, L"previous"},
      {"1.0.2", false, L"1.0.2"},
      {"1234567890", true, L"1234567890"},  // 10 characters: still a version
      {"12345678901", false, L"previous"},   // 11: an error page, ignored
      {"<html><body>Not Found</body></html>", false, L"previous"},
      {"", false, L"previous"},
      {nullptr, false, L"previous"},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    // The previous case's version file is removed, with an error code so that a missing file does
    // not throw; the nullptr case then finds no file.
    fs::remove(server_.root() / "upd" / "version", ec);
    if (c.answer) server_.Serve("upd/version", c.answer);
    // Resetting to "previous" makes it visible whether a case left the old value in place.
    context_.latestSoftwareVersion = L"previous";
    EXPECT_EQ(CheckSoftwareVersion(context_), c.due) << (c.answer ? c.answer : "(none)");
    EXPECT_EQ(context_.latestSoftwareVersion, c.latest) << (c.answer ? c.answer : "(none)");
  }
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(exits_.empty());
}

// With both base URLs cleared, no request is made and neither check is due. The firmware check
// also empties its stored latest version.
TEST_F(UpdateTasksTest, ChecksWithoutAnAddressAskNobody) {
  context_.softwareBaseUrl.clear();
  context_.firmwareBaseUrl.clear();
  context_.latestFirmwareVersion = L"stale";
  EXPECT_FALSE(CheckSoftwareVersion(context_));
  EXPECT_FALSE(CheckFirmwareVersion(context_, 0x0105));
  EXPECT_EQ(context_.latestFirmwareVersion, L"");
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(UpdateTasksTest, NoServerMeansNoNewsAndNoDownload) {
  // Nothing listens on this port. A failed connection keeps the previous value and reports no
  // event to the view.
  context_.softwareBaseUrl = L"http://127.0.0.1:" + std::to_wstring(testing::UnusedLocalPort()) + L"/";
  context_.latestSoftwareVersion = L"previous";
  EXPECT_FALSE(CheckSoftwareVersion(context_));
  EXPECT_EQ(context_.latestSoftwareVersion, L"previous");
  EXPECT_TRUE(view_.events.empty());
}

struct FirmwareCase {
  uint32_t release;
  const char* answer;
  bool due;
  const wchar_t* latest;
};

// The release's hex digits are read as a decimal number: 0x0110 is compared as 110 against 109,
// 110 and 111. Unlike the software check, a rejected or missing answer sets the latest version to
// "".
TEST_F(UpdateTasksTest, FirmwareCheckComparesTheHexReleaseReadAsDecimal) {
  const FirmwareCase cases[] = {
      {0x0105, "106", true, L"106"},
      {0x0110, "109", false, L"109"},
      {0x0110, "110", false, L"110"},
      {0x0110, "111\r\n", true, L"111"},
      {0x0105, "12345678901", false, L""},  // too long: ignored, and the stale value is gone
      {0x0105, nullptr, false, L""},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    fs::remove(server_.root() / "fw" / "version", ec);
    if (c.answer) server_.Serve("fw/version", c.answer);
    context_.latestFirmwareVersion = L"stale";
    EXPECT_EQ(CheckFirmwareVersion(context_, c.release), c.due) << std::hex << c.release;
    EXPECT_EQ(context_.latestFirmwareVersion, c.latest) << std::hex << c.release;
  }
}

// An installed 1.0.3 against a latest 1.0.10: download, unpack, start the packaged program
// (which leaves its marker) and end with exit code 0.
TEST_F(UpdateTasksTest, NewerSoftwareIsDownloadedUnpackedAndHandedOver) {
  UseSecureServer();
  secure_.Serve("upd/version", "1.0.10");
  ASSERT_TRUE(WriteZip(secure_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", kMarkerScript), ZipEntry{"notes.txt", "new"}}));
  // With startProgram null the packaged script really runs and writes its marker, while exit stays
  // recorded.
  context_.startProgram = nullptr;  // the real start

  ASSERT_TRUE(CheckSoftwareVersion(context_));
  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kHandedOver);

  EXPECT_EQ(exits_, std::vector<int>{0});
  EXPECT_TRUE(WaitForFile(temp() / "marker"));
  // An archive that opened is deleted, but the other unpacked files, such as notes.txt, remain.
  EXPECT_FALSE(fs::exists(temp() / "Mouse-Software-1.0.10.zip")) << "an archive that opened is deleted";
  EXPECT_TRUE(fs::exists(temp() / "notes.txt"));
  // The digest is asked for after the archive. When the server has no ".sha256" file the download
  // still goes ahead.
  EXPECT_EQ(RequestPaths(secure_), (std::vector<std::string>{"/upd/version", "/upd///Mouse-Software-1.0.10.zip",
                                                              "/upd///Mouse-Software-1.0.10.zip.sha256"}));
  const std::wstring url = secure_.wbase() + L"upd///Mouse-Software-1.0.10.zip";
  // No refusal or failure event comes between the download and the hand-over.
  EXPECT_EQ(view_.events, (std::vector<std::wstring>{L"latest 1.0.10", L"download " + url,
                                                     L"hand over " + TempFile("Mouse-Software-1.0.10.exe")}));
  EXPECT_GT(view_.lastReceived, 0u);
}

TEST_F(UpdateTasksTest, TheHandOverEndsTheRealProcessWithExitCodeZero) {
  // In the "fast" death-test style the block runs in a child process. There the real exit must end
  // it with 0; reaching _Exit(3) would give a different code.
  GTEST_FLAG_SET(death_test_style, "fast");
  UseSecureServer();
  secure_.Serve("upd/version", "1.0.10");
  ASSERT_TRUE(WriteZip(secure_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", kMarkerScript)}));
  context_.startProgram = nullptr;
  context_.exitProcess = nullptr;

  EXPECT_EXIT(
      {
        if (CheckSoftwareVersion(context_)) DownloadSoftware(context_);
        std::_Exit(3);  // reached only when the hand-over did not end the process
      },
      ::testing::ExitedWithCode(0), "");
  // The child's program writes its marker into the same temp/ folder, where the parent can see it.
  EXPECT_TRUE(WaitForFile(temp() / "marker"));
}

TEST_F(UpdateTasksTest, EqualVersionsDoNothing) {
  server_.Serve("upd/version", "1.0.3");
  ASSERT_TRUE(WriteZip(server_.root() / "upd" / "Mouse-Software-1.0.3.zip",
                       {ExecutableEntry("Mouse-Software-1.0.3.exe", kMarkerScript)}));
  // Equal versions are not due. Only the version is requested, and temp/ is never created.
  EXPECT_FALSE(CheckSoftwareVersion(context_));
  EXPECT_EQ(RequestPaths(), std::vector<std::string>{"/upd/version"});
  EXPECT_FALSE(fs::exists(temp()));
}

// The firmware tool uses the fw/ base URL and names its archive and program "FlashPilot-<latest>".
TEST_F(UpdateTasksTest, FirmwareToolUsesItsOwnAddressAndNames) {
  UseSecureServer();
  secure_.Serve("fw/version", "106");
  ASSERT_TRUE(WriteZip(secure_.root() / "fw" / "FlashPilot-106.zip", {ExecutableEntry("FlashPilot-106.exe", "x")}));
  ASSERT_TRUE(CheckFirmwareVersion(context_, 0x0105));
  EXPECT_EQ(DownloadFirmwareTool(context_), DownloadOutcome::kHandedOver);
  EXPECT_EQ(started_, std::vector<std::wstring>{TempFile("FlashPilot-106.exe")});
  EXPECT_EQ(exits_, std::vector<int>{0});
  EXPECT_TRUE(fs::exists(temp() / "FlashPilot-106.exe"));
  EXPECT_EQ(RequestPaths(secure_),
            (std::vector<std::string>{"/fw/version", "/fw///FlashPilot-106.zip", "/fw///FlashPilot-106.zip.sha256"}));
}

struct FailedDownloadCase {
  const char* what;
  const char* archive;  // nullptr: the server has none
  DownloadOutcome outcome;
  bool archiveStays;  // an archive that does not open stays in temp/
};

// The process may only end when something takes over from it; every other outcome leaves
// the program running.
TEST_F(UpdateTasksTest, DownloadsThatGiveNoProgramKeepTheProgramRunning) {
  // Valid archives are built beside the home, so their bytes can be served whole, cut short or
  // without the program.
  ASSERT_TRUE(WriteZip(home_.dir() / "whole.zip", {ExecutableEntry("Mouse-Software-1.0.10.exe", "x")}));
  const std::string whole = testing::ReadBytes(home_.dir() / "whole.zip");
  ASSERT_TRUE(WriteZip(home_.dir() / "other.zip", {ZipEntry{"readme.txt", "no program here"}}));
  const std::string withoutProgram = testing::ReadBytes(home_.dir() / "other.zip");

  // A missing archive gives kNoArchive. Bytes that do not open as a zip (an error page, a
  // truncated file) give kNoProgram and stay in temp/. An archive that opens but lacks the program
  // gives kNoProgram and is deleted. Every case ends with a "failed" event.
  const FailedDownloadCase cases[] = {
      {"no archive on the server", nullptr, DownloadOutcome::kNoArchive, false},
      {"an error page instead", "<html>500</html>", DownloadOutcome::kNoProgram, true},
      {"a truncated archive", nullptr, DownloadOutcome::kNoProgram, true},
      {"an archive without the program", nullptr, DownloadOutcome::kNoProgram, false},
  };
  context_.startProgram = nullptr;  // the real start, which fails for a missing program
  // The version is set directly so that only the download step is exercised.
  context_.latestSoftwareVersion = L"1.0.10";
  for (const auto& c : cases) {
    const std::string what = c.what;
    // temp/ is emptied between cases, so files left by one case cannot decide the next.
    fs::remove_all(temp());
    std::error_code ec;
    fs::remove(server_.root() / "upd" / "Mouse-Software-1.0.10.zip", ec);
    if (c.archive) server_.Serve("upd/Mouse-Software-1.0.10.zip", c.archive);
    // Half of a valid archive loses the zip's end, so it cannot be opened.
    if (what == "a truncated archive") server_.Serve("upd/Mouse-Software-1.0.10.zip", whole.substr(0, whole.size() / 2));
    if (what == "an archive without the program") server_.Serve("upd/Mouse-Software-1.0.10.zip", withoutProgram);
    view_.events.clear();

    EXPECT_EQ(DownloadSoftware(context_), c.outcome) << what;
    EXPECT_EQ(fs::exists(temp() / "Mouse-Software-1.0.10.zip"), c.archiveStays) << what;
    EXPECT_FALSE(fs::exists(temp() / "Mouse-Software-1.0.10.exe")) << what;
    ASSERT_FALSE(view_.events.empty());
    EXPECT_EQ(view_.events.back(), L"failed " + TempFile("Mouse-Software-1.0.10.exe")) << what;
  }
  EXPECT_TRUE(exits_.empty());
}

TEST_F(UpdateTasksTest, AHostileArchiveWritesNothingOutsideTemp) {
  UseSecureServer();
  const fs::path home = home_.dir().path();
  // A snapshot of the home before the download, so that files which already existed are ignored
  // when the tree is checked afterwards.
  const std::vector<std::string> before = ListTree(home);
  secure_.Serve("upd/version", "1.0.10");
  // The entries try parent components, backslashes, an absolute path, a drive prefix and a symlink
  // to the home followed by a file written through it. Only the last entry is the program, and the
  // hand-over still happens.
  ASSERT_TRUE(WriteZip(secure_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ZipEntry{"../../../escaped.txt", "x"}, ZipEntry{"a/../../escaped.txt", "x"},
                        ZipEntry{"..\\..\\escaped.txt", "x"}, ZipEntry{(home / "absolute.txt").string(), "x"},
                        ZipEntry{"C:\\..\\escaped.txt", "x"}, SymlinkEntry("up", home.string()),
                        ZipEntry{"up/through-link.txt", "x"}, ExecutableEntry("Mouse-Software-1.0.10.exe", "x")}));

  ASSERT_TRUE(CheckSoftwareVersion(context_));
  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kHandedOver);

  // Everything new below the home is temp/, inside it, or one of the folders leading to it.
  const std::string tempPath = temp().lexically_relative(home).generic_string();
  for (const std::string& path : ListTree(home)) {
    if (std::find(before.begin(), before.end(), path) != before.end()) continue;
    // rfind(x, 0) == 0 is a starts-with test, and the added "/" keeps "temp2" from counting as
    // inside "temp".
    const bool inTemp = path == tempPath || path.rfind(tempPath + "/", 0) == 0;
    // Folders created on the way to temp/, such as its parent data folder, are allowed as well.
    const bool leadsToTemp = tempPath.rfind(path + "/", 0) == 0;
    EXPECT_TRUE(inTemp || leadsToTemp) << path;
  }
  EXPECT_FALSE(fs::exists(home / "escaped.txt"));
  EXPECT_FALSE(fs::exists(home / "through-link.txt"));
  // The symlink entry must not come out as a link.
  EXPECT_FALSE(fs::is_symlink(temp() / "up"));
}

TEST_F(UpdateTasksTest, VersionTextsThatAreNoFileNamesAreNeverDownloaded) {
  // Path separators, "..", line ends, an empty text and a C1 control all give kNoArchive, before
  // any request is made or temp/ is created.
  for (const wchar_t* version : {L"../../x", L"a/b", L"..\\x", L"..", L"1.0.4\r\n", L"", L"1.0.\u009b5"}) {
    context_.latestSoftwareVersion = version;
    EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kNoArchive) << version;
  }
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_TRUE(exits_.empty());
}

// Over plain http anyone on the way could have sent the archive: it is downloaded and
// unpacked as ever, and the user is told where it lies, but nothing is started.
TEST_F(UpdateTasksTest, NewerSoftwareOverHttpIsUnpackedButNotStarted) {
  server_.Serve("upd/version", "1.0.10");
  ASSERT_TRUE(WriteZip(server_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", kMarkerScript)}));
  context_.startProgram = nullptr;  // the real start, were it called
  // With both real functions in place, a wrong start would leave the marker, and a wrong exit
  // would end the test process.
  context_.exitProcess = nullptr;   // and the real exit: the test would end

  ASSERT_TRUE(CheckSoftwareVersion(context_));
  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kNotStarted);

  const std::wstring program = TempFile("Mouse-Software-1.0.10.exe");
  EXPECT_EQ(view_.events.back(), L"not started " + program + L" in " + Utf8ToWide(temp().string()) + L"/");
  EXPECT_TRUE(fs::exists(temp() / "Mouse-Software-1.0.10.exe"));
  EXPECT_FALSE(fs::exists(temp() / "Mouse-Software-1.0.10.zip"));
  // 200 ms gives a started program time to leave its marker; its absence shows that nothing ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(temp() / "marker")) << "the packaged program ran";
}

TEST_F(UpdateTasksTest, AnHttpsArchiveRedirectedToHttpIsNotStarted) {
  UseSecureServer();
  ASSERT_TRUE(WriteZip(server_.root() / "plain" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", "x")}));
  // The https archive URL redirects to the plain http copy. The download therefore ends
  // unauthenticated: it is unpacked, but not started.
  secure_.Redirect("upd/Mouse-Software-1.0.10.zip", server_.base() + "plain/Mouse-Software-1.0.10.zip");
  context_.latestSoftwareVersion = L"1.0.10";

  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kNotStarted);
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(exits_.empty());
  EXPECT_TRUE(fs::exists(temp() / "Mouse-Software-1.0.10.exe"));
}

TEST_F(UpdateTasksTest, AnHttpsServerThatIsNotTrustedGivesNoVersionAndNoArchive) {
  UseSecureServer();
  // Without the test CA the handshake fails, so neither the version nor the archive can be
  // fetched.
  context_.fetch.caFile.clear();  // the system's certificates know no test certificate
  secure_.Serve("upd/version", "1.0.10");
  ASSERT_TRUE(WriteZip(secure_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", "x")}));

  EXPECT_FALSE(CheckSoftwareVersion(context_));
  context_.latestSoftwareVersion = L"1.0.10";
  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kNoArchive);
  // There is exactly one refusal, from the download; the failed check adds none.
  EXPECT_EQ(view_.refusals, (std::vector<std::pair<DownloadRefusal, FetchFailure>>{
                                {DownloadRefusal::kTransfer, FetchFailure::kUntrusted}}));
  EXPECT_TRUE(ListTree(temp()).empty());
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(secure_.Requests().empty()) << "no request gets past the handshake";
}

struct DigestCase {
  const char* what;
  std::string published;  // "<digest>" stands for the archive's real digest
  DownloadOutcome outcome;
};

// A server that publishes "<archive>.sha256" vouches for the archive with it: anything but a
// match deletes the archive before a single entry is unpacked.
TEST_F(UpdateTasksTest, APublishedDigestMustMatchBeforeAnythingIsUnpacked) {
  UseSecureServer();
  const fs::path archive = secure_.root() / "upd" / "Mouse-Software-1.0.10.zip";
  ASSERT_TRUE(WriteZip(archive, {ExecutableEntry("Mouse-Software-1.0.10.exe", "x"), ZipEntry{"notes.txt", "n"}}));
  const std::string digest = FileSha256Hex(Utf8ToWide(archive.string()));
  ASSERT_EQ(digest.size(), 64u);
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string wrong = digest;
  // Changing only the first character guarantees a digest that differs from the real one: '0'
  // becomes '1', anything else becomes '0'.
  wrong[0] = wrong[0] == '0' ? '1' : '0';

  // Accepted forms are the sha256sum line, a binary-mode "*" with a folder and upper case, a bare
  // digest, and the right line among several. A wrong digest, a digest only for another name, an
  // error page and an empty body are all mismatches. An empty file therefore counts as a mismatch,
  // whereas no file at all lets the download go on.
  const DigestCase cases[] = {
      {"sha256sum's own line", digest + "  Mouse-Software-1.0.10.zip\n", DownloadOutcome::kHandedOver},
      {"binary mode, upper case, a folder", upper + " *dist/Mouse-Software-1.0.10.zip", DownloadOutcome::kHandedOver},
      {"the digest alone", digest, DownloadOutcome::kHandedOver},
      {"one line among others", wrong + "  FlashPilot-3.zip\n" + digest + "  Mouse-Software-1.0.10.zip\n",
       DownloadOutcome::kHandedOver},
      {"another digest", wrong + "  Mouse-Software-1.0.10.zip\n", DownloadOutcome::kDigestMismatch},
      {"only another file's digest", digest + "  Mouse-Software-1.0.9.zip\n", DownloadOutcome::kDigestMismatch},
      {"an error page served as the digest", "<html><body>Not here</body></html>", DownloadOutcome::kDigestMismatch},
      {"empty", "", DownloadOutcome::kDigestMismatch},
  };
  context_.latestSoftwareVersion = L"1.0.10";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(temp());
    secure_.Serve("upd/Mouse-Software-1.0.10.zip.sha256", c.published);
    started_.clear();
    view_.refusals.clear();

    EXPECT_EQ(DownloadSoftware(context_), c.outcome);
    // The archive is deleted on every path: after unpacking on success, and before unpacking on a
    // mismatch.
    EXPECT_FALSE(fs::exists(temp() / "Mouse-Software-1.0.10.zip"));
    if (c.outcome == DownloadOutcome::kHandedOver) {
      EXPECT_EQ(started_.size(), 1u);
      EXPECT_TRUE(fs::exists(temp() / "notes.txt"));
    } else {
      EXPECT_TRUE(started_.empty());
      EXPECT_TRUE(ListTree(temp()).empty()) << "nothing was unpacked";
      EXPECT_EQ(view_.refusals, (std::vector<std::pair<DownloadRefusal, FetchFailure>>{
                                    {DownloadRefusal::kDigestMismatch, FetchFailure::kNone}}));
    }
  }
}

TEST_F(UpdateTasksTest, AZipBombIsRefusedAndNothingIsStarted) {
  UseSecureServer();
  ASSERT_TRUE(WriteZip(secure_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", "x"), ZipEntry{"fill.bin", std::string(8 << 20, '\0')}}));
  context_.latestSoftwareVersion = L"1.0.10";

  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kUnpackRefused);
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(exits_.empty());
  EXPECT_FALSE(fs::exists(temp() / "fill.bin"));
  EXPECT_EQ(view_.refusals, (std::vector<std::pair<DownloadRefusal, FetchFailure>>{
                                {DownloadRefusal::kUnpackLimit, FetchFailure::kNone}}));
}

TEST_F(UpdateTasksTest, AnArchiveAboveTheSizeLimitIsNeverKept) {
  UseSecureServer();
  ZipEntry stored = ExecutableEntry("Mouse-Software-1.0.10.exe", std::string(5000, 'x'));
  // Storing the entry uncompressed keeps the archive above 5000 bytes, past maxFileBytes of 1000,
  // so the transfer fails with kTooLarge.
  stored.compress = false;
  ASSERT_TRUE(WriteZip(secure_.root() / "upd" / "Mouse-Software-1.0.10.zip", {stored}));
  context_.fetch.maxFileBytes = 1000;
  context_.latestSoftwareVersion = L"1.0.10";

  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kNoArchive);
  // Even a partly received archive file must not be left in temp/.
  EXPECT_TRUE(ListTree(temp()).empty()) << "no archive and no part of one";
  EXPECT_EQ(view_.refusals, (std::vector<std::pair<DownloadRefusal, FetchFailure>>{
                                {DownloadRefusal::kTransfer, FetchFailure::kTooLarge}}));
  EXPECT_TRUE(started_.empty());
}

// Something an earlier download left under the program's name is never what gets started.
TEST_F(UpdateTasksTest, AProgramLeftByAnEarlierDownloadIsNotStartedInstead) {
  UseSecureServer();
  fs::create_directories(temp());
  // A file left from before sits under the program's name, and the new archive lacks the program.
  // The result is kNoProgram, and the old file is gone rather than started.
  std::ofstream(temp() / "Mouse-Software-1.0.10.exe") << "left from before";
  ASSERT_TRUE(WriteZip(secure_.root() / "upd" / "Mouse-Software-1.0.10.zip", {ZipEntry{"readme.txt", "no program"}}));
  context_.latestSoftwareVersion = L"1.0.10";
  context_.startProgram = nullptr;

  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kNoProgram);
  EXPECT_FALSE(fs::exists(temp() / "Mouse-Software-1.0.10.exe"));
}

TEST(ServerTexts, VersionAnswersAreTrimmedAndShownWithoutControlCharacters) {
  // Only outer blanks and line ends are trimmed; an inner space, as in "1.0 beta", stays.
  EXPECT_EQ(TrimVersionAnswer(L" \t1.0.3\r\n"), L"1.0.3");
  EXPECT_EQ(TrimVersionAnswer(L"1.0 beta\n"), L"1.0 beta");
  EXPECT_EQ(TrimVersionAnswer(L"\r\n\r\n"), L"");
  // CSI (U+009B), NEL (U+0085), ESC and DEL could steer a terminal; each shows as U+FFFD.
  EXPECT_EQ(ShownText(L"1.0\u009b2J\u0085\x1b[1m\x7f\u00a0\u7248"), L"1.0\ufffd2J\ufffd\ufffd[1m\ufffd\u00a0\u7248");
  // The C1 control NEL makes a name unusable, while a no-break space (U+00A0) is allowed.
  EXPECT_FALSE(IsUsableVersionName(L"1.0\u0085"));
  EXPECT_TRUE(IsUsableVersionName(L"1.0\u00a0"));
}

TEST_F(UpdateTasksTest, WithoutADataFolderNothingIsDownloaded) {
  server_.Serve("upd/version", "1.0.10");
  ASSERT_TRUE(CheckSoftwareVersion(context_));
  context_.dataFolder.clear();
  // With an empty data folder no temp/ may appear relative to the working directory. Recording
  // whether one existed beforehand keeps a folder that was already there from failing the test.
  const fs::path cwd_temp = fs::current_path() / "temp";
  const bool cwd_temp_existed = fs::exists(cwd_temp);
  EXPECT_EQ(DownloadSoftware(context_), DownloadOutcome::kNoArchive);
  EXPECT_EQ(RequestPaths(), std::vector<std::string>{"/upd/version"}) << "the archive was never asked for";
  EXPECT_EQ(fs::exists(cwd_temp), cwd_temp_existed) << "no temp/ beside the working directory";
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(exits_.empty());
}

// A runnable script starts detached and leaves its marker. A file of non-program bytes, a missing
// path and a directory all return false, even with execute permission.
TEST(StartProgram, RunsExecutablesDetachedAndReportsWhatCouldNotStart) {
  testing::TempDir dir;
  const fs::path script = dir.Write("run.exe", kMarkerScript);
  fs::permissions(script, fs::perms::owner_all);
  EXPECT_TRUE(StartProgram(Utf8ToWide(script.string())));
  EXPECT_TRUE(WaitForFile(dir / "marker"));

  const fs::path garbage = dir.Write("garbage.exe", std::string("\x01\x02\x03 not a program", 18));
  fs::permissions(garbage, fs::perms::owner_all);
  EXPECT_FALSE(StartProgram(Utf8ToWide(garbage.string())));

  EXPECT_FALSE(StartProgram(Utf8ToWide((dir / "missing.exe").string())));
  EXPECT_FALSE(StartProgram(Utf8ToWide(dir.path().string())));
}

// The website button hands the catalogue's address to the desktop's opener; anything that
// is not a plain web address never reaches it (a leading "-" would be read as an option).
TEST(OpenAddress, HandsOnlyWebAddressesToTheDesktopsOpener) {
  testing::TempDir dir;
  // The fake opener writes its first argument to "opened", so the test sees exactly what was
  // handed over.
  const fs::path opener = dir.Write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // Prepending the folder makes the fake opener come first on PATH; the old value is restored at
  // the end.
  setenv("PATH", (dir.path().string() + ":" + saved).c_str(), 1);
  const struct {
    const wchar_t* address;
    bool opened;
  } cases[] = {{L"https://example.com/mouse?a=1&b=2", true}, {L"http://example.com", true},
               {L"ftp://example.com", false},              {L"-v", false},
               {L"https://example.com/a b", false},        {L"", false},
               {L"/etc/passwd", false}};
  for (const auto& c : cases) {
    fs::remove(dir / "opened");
    EXPECT_EQ(OpenAddress(c.address), c.opened) << WideToUtf8(c.address);
    if (c.opened) {
      // The opener runs on its own, so the test waits for its file before reading it.
      ASSERT_TRUE(WaitForFile(dir / "opened"));
      std::ifstream in(dir / "opened");
      const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(got, WideToUtf8(c.address));
    } else {
      EXPECT_FALSE(fs::exists(dir / "opened")) << WideToUtf8(c.address);
    }
  }
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace corvid
