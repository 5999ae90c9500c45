/*
 * Tests RunUpdateCommand, the command-line form of the update check, by the exact text it writes
 * and the code it returns. Each test serves version texts and archives from a local server whose
 * base URL the context points at. Program start and process exit are replaced by recorders, so a
 * hand-over shows up as a recorded exit code instead of ending the test runner. The expected
 * outputs fix the order of the lines: "installed:", then "latest:", then optionally
 * "downloading:", then one closing verdict line.
 */
#include "update/UpdateCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/Text.h"
#include "update/LocalHttpServer.h"
#include "update/ZipBuilder.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::ExecutableEntry;
using testing::IsolatedHome;
using testing::LocalHttpServer;
using testing::Scheme;
using testing::WriteZip;
using testing::ZipEntry;

class UpdateCommandTest : public ::testing::Test {
 protected:
  // Every test starts from an installed software version of 1.0.3, and the stubbed startProgram
  // always reports success.
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    context_.installedSoftwareVersion = L"1.0.3";
    context_.softwareBaseUrl = server_.wbase() + L"upd/";
    context_.firmwareBaseUrl = server_.wbase() + L"fw/";
    context_.startProgram = [this](const std::wstring& program) {
      started_.push_back(program);
      return true;
    };
    context_.exitProcess = [this](int code) { exits_.push_back(code); };
    // The trailing "/" matters: the command joins "temp/" onto it, and the printed paths must
    // equal what Temp() builds.
    context_.dataFolder = Utf8ToWide((home_.documents() / "Ardenza V4 Max Gaming Mouse(209) Files").string()) + L"/";
  }
  // Rebuilds, as a narrow string ending in "/", the temp folder that the command names in its
  // output.
  std::string Temp() const {
    return (home_.documents() / "Ardenza V4 Max Gaming Mouse(209) Files" / "temp").string() + "/";
  }

  IsolatedHome home_;
  LocalHttpServer server_;
  UpdateContext context_;
  std::vector<std::wstring> started_;
  std::vector<int> exits_;
  std::ostringstream out_;
};

TEST_F(UpdateCommandTest, SoftwareUpToDate) {
  server_.Serve("upd/version", "1.0.3\r\n");
  // false selects the software check. An answer equal to the installed 1.0.3, even with "\r\n"
  // after it, gives "up to date" and no exit.
  EXPECT_EQ(RunUpdateCommand(context_, false, 0, out_), kUpdateUpToDate);
  EXPECT_EQ(out_.str(), "installed: 1.0.3\nlatest: 1.0.3\nup to date\n");
  EXPECT_TRUE(exits_.empty());
}

TEST_F(UpdateCommandTest, UnknownWhenTheServerGivesNoVersion) {
  // An empty body and an error page both count as no version, so "latest: unknown" is printed and
  // no comparison takes place.
  for (const char* answer : {"", "<html>Not Found</html>"}) {
    server_.Serve("upd/version", answer);
    std::ostringstream out;
    EXPECT_EQ(RunUpdateCommand(context_, false, 0, out), kUpdateUnknown) << answer;
    EXPECT_EQ(out.str(), "installed: 1.0.3\nlatest: unknown\n") << answer;
  }
  // With no base URL the command has nowhere to ask and prints the same "unknown" result.
  context_.softwareBaseUrl.clear();
  std::ostringstream out;
  EXPECT_EQ(RunUpdateCommand(context_, false, 0, out), kUpdateUnknown);
  EXPECT_EQ(out.str(), "installed: 1.0.3\nlatest: unknown\n");
}

TEST_F(UpdateCommandTest, SoftwareNewerDownloadsAndHandsOver) {
  // A hand-over needs an https server whose certificate the fetch trusts through caFile; the same
  // archive over plain http gives kUpdateNotStarted instead.
  const LocalHttpServer secure(Scheme::kHttps);
  ASSERT_TRUE(secure.running());
  context_.softwareBaseUrl = secure.wbase() + L"upd/";
  context_.fetch.caFile = secure.caFile();
  secure.Serve("upd/version", "1.0.10");
  ASSERT_TRUE(WriteZip(secure.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", "#!/bin/sh\n")}));
  // A completed hand-over returns kUpdateUpToDate and records exit code 0. The archive URL keeps
  // the "upd///" form produced by joining the base URL and the name.
  EXPECT_EQ(RunUpdateCommand(context_, false, 0, out_), kUpdateUpToDate);
  EXPECT_EQ(out_.str(), "installed: 1.0.3\nlatest: 1.0.10\ndownloading: " + secure.base() +
                            "upd///Mouse-Software-1.0.10.zip\nstarting: " + Temp() + "Mouse-Software-1.0.10.exe\n");
  EXPECT_EQ(exits_, std::vector<int>{0});
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(UpdateCommandTest, FirmwareShowsTheReleaseNumberAndReportsAFailedDownload) {
  server_.Serve("fw/version", "106");  // newer than 0x0105, but the archive is missing
  // The firmware release 0x0105 is printed as "105": its hex digits are read as a decimal number,
  // so the server's 106 is newer.
  EXPECT_EQ(RunUpdateCommand(context_, true, 0x0105, out_), kUpdateFailed);
  EXPECT_EQ(out_.str(), "installed: 105\nlatest: 106\ndownloading: " + server_.base() +
                            "fw///FlashPilot-106.zip\ndownload refused: the server has no such archive\n"
                            "download failed: " + Temp() + "FlashPilot-106.exe not started\n");
  EXPECT_TRUE(exits_.empty());
  EXPECT_TRUE(started_.empty());

  std::ostringstream upToDate;
  // 0x0110 reads as 110, which is above 106, so a lower server number counts as up to date.
  EXPECT_EQ(RunUpdateCommand(context_, true, 0x0110, upToDate), kUpdateUpToDate);
  EXPECT_EQ(upToDate.str(), "installed: 110\nlatest: 106\nup to date\n");
}

TEST_F(UpdateCommandTest, ANewVersionOverHttpIsUnpackedNotStartedAndTheFolderNamed) {
  server_.Serve("upd/version", "1.0.10\r\n");
  ASSERT_TRUE(WriteZip(server_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", "#!/bin/sh\n")}));
  // Over plain http the archive is still fetched and unpacked, but nothing is started and nothing
  // exits.
  EXPECT_EQ(RunUpdateCommand(context_, false, 0, out_), kUpdateNotStarted);
  EXPECT_EQ(out_.str(), "installed: 1.0.3\nlatest: 1.0.10\ndownloading: " + server_.base() +
                            "upd///Mouse-Software-1.0.10.zip\nnot started: the download came over an unauthenticated "
                            "connection (not https); the new version is in " + Temp() + " (" + Temp() +
                            "Mouse-Software-1.0.10.exe) for you to check and start yourself\n");
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(exits_.empty());
  EXPECT_TRUE(fs::exists(Temp() + "Mouse-Software-1.0.10.exe"));
}

TEST_F(UpdateCommandTest, ADigestMismatchIsReported) {
  server_.Serve("upd/version", "1.0.10");
  ASSERT_TRUE(WriteZip(server_.root() / "upd" / "Mouse-Software-1.0.10.zip",
                       {ExecutableEntry("Mouse-Software-1.0.10.exe", "#!/bin/sh\n")}));
  // A published digest that differs from the archive's own gets the archive refused and deleted
  // before anything is unpacked.
  server_.Serve("upd/Mouse-Software-1.0.10.zip.sha256", std::string(64, '0') + "  Mouse-Software-1.0.10.zip\n");
  EXPECT_EQ(RunUpdateCommand(context_, false, 0, out_), kUpdateFailed);
  EXPECT_NE(out_.str().find("\ndownload refused: the archive does not match the digest the server publishes; it was "
                            "deleted\ndownload failed: "),
            std::string::npos)
      << out_.str();
  EXPECT_FALSE(fs::exists(Temp() + "Mouse-Software-1.0.10.exe"));
}

// A server could answer with terminal controls: C1 (here CSI, U+009B, and NEL, U+0085) and
// C0 alike are shown as U+FFFD, never written raw.
TEST_F(UpdateCommandTest, ControlCharactersFromTheServerAreNeverPrintedRaw) {
  server_.Serve("upd/version", "2.\xC2\x9B" "2J\xC2\x85\x1B");
  EXPECT_EQ(RunUpdateCommand(context_, false, 0, out_), kUpdateFailed);
  const std::string out = out_.str();
  EXPECT_EQ(out.find("\xC2\x9B"), std::string::npos);
  EXPECT_EQ(out.find("\xC2\x85"), std::string::npos);
  EXPECT_EQ(out.find('\x1B'), std::string::npos);
  // Each control character appears as one U+FFFD, UTF-8 encoded, in the "latest:" line.
  EXPECT_NE(out.find("latest: 2.\xEF\xBF\xBD" "2J\xEF\xBF\xBD\xEF\xBF\xBD\n"), std::string::npos) << out;
  // The version request is the only request: the text cannot be used as a file name, so no archive
  // is asked for and the result is kUpdateFailed.
  EXPECT_TRUE(server_.Requests().size() == 1) << "a version that is no file name is never downloaded";
}

TEST_F(UpdateCommandTest, TheHostsViewStillHearsEverythingAndIsRestored) {
  // Counts the OnLatestVersion calls that reach a view installed by the host.
  struct CountingView : UpdateView {
    void OnLatestVersion(UpdateKind, const std::wstring&) override { ++calls; }
    int calls = 0;
  } hostView;
  context_.view = &hostView;
  server_.Serve("upd/version", "1.0.3");
  RunUpdateCommand(context_, false, 0, out_);
  // The host's view hears the latest version exactly once, and afterwards context_.view holds the
  // host's pointer again.
  EXPECT_EQ(hostView.calls, 1);
  EXPECT_EQ(context_.view, &hostView);
}

}  // namespace
}  // namespace corvid
