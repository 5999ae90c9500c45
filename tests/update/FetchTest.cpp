#include "update/Fetch.h"

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "update/LocalHttpServer.h"
#include "update/ZipBuilder.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::LocalHttpServer;
using testing::ReadBytes;
using testing::TempDir;

class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.running()); }
  std::wstring Url(const std::string& path) const { return Utf8ToWide(server_.base() + path); }
  std::wstring Target() const { return Utf8ToWide((dir_ / "download.zip").string()); }

  LocalHttpServer server_;
  TempDir dir_;
};

TEST_F(FetchTest, TextIsTheBodyAsUtf8UpToTheFirstZeroByte) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"1.0.10", L"1.0.10"},
      {"1.0.3\r\n", L"1.0.3\r\n"},
      {"", L""},
      {std::string("1.2\0trailing", 12), L"1.2"},
      {"\xe7\x89\x88\xe6\x9c\xac 2", L"\u7248\u672c 2"},
      {"bad \xff byte", L"bad \ufffd byte"},
  };
  for (const auto& [body, text] : cases) {
    server_.Serve("version", body);
    std::wstring got = L"stale";
    EXPECT_EQ(FetchText(Url("version"), got), kFetchOk);
    EXPECT_EQ(got, text);
  }
}

TEST_F(FetchTest, SendsTheProgramsUserAgentAndNoCacheHeaders) {
  server_.Serve("version", "1.0");
  std::wstring text;
  ASSERT_EQ(FetchText(Url("version"), text), kFetchOk);
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0], "/version\tVOR2.0/PC 5.5.0000\t*/*\tno-cache");
}

TEST_F(FetchTest, RedirectsAreFollowed) {
  server_.Serve("real/version", "2.0");
  std::wstring text;
  EXPECT_EQ(FetchText(Url("redirect/real/version"), text), kFetchOk);
  EXPECT_EQ(text, L"2.0");
}

TEST_F(FetchTest, FailuresGiveMinusOneAndAnEmptyText) {
  const std::wstring unreachable = L"http://127.0.0.1:" + std::to_wstring(testing::UnusedLocalPort()) + L"/version";
  const std::pair<const char*, std::wstring> cases[] = {
      {"no server", unreachable},
      {"not found", Url("status/404")},
      {"server error", Url("status/500")},
      {"missing file", Url("nothing-here")},
      {"not a web address", L"version"},
      {"empty address", L""},
      {"local file", L"file:///etc/hostname"},
      {"other protocol", L"ftp://127.0.0.1/version"},
  };
  for (const auto& [what, url] : cases) {
    std::wstring text = L"stale";
    EXPECT_EQ(FetchText(url, text), kFetchFailed) << what;
    EXPECT_EQ(text, L"") << what;
  }
}

TEST_F(FetchTest, FileIsWrittenWholeAndReplacesAnEarlierOne) {
  std::string archive(100000, '\0');  // about ten chunks
  for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 131 + (i >> 8));
  server_.Serve("upd/Mouse-Software-1.0.10.zip", archive);
  dir_.Write("download.zip", "an older, unrelated file that is longer than nothing");

  std::vector<std::pair<uint64_t, uint64_t>> progress;
  FetchOptions options;
  options.progress = [&](uint64_t received, uint64_t total) { progress.emplace_back(received, total); };
  ASSERT_EQ(FetchFile(Url("upd///Mouse-Software-1.0.10.zip"), Target(), options), kFetchOk);

  EXPECT_EQ(ReadBytes(dir_ / "download.zip"), archive);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(uint64_t{archive.size()}, uint64_t{archive.size()}));
  EXPECT_GE(progress.size(), archive.size() / kFetchChunkBytes);
}

TEST_F(FetchTest, AnEmptyBodyStillGivesAFile) {
  server_.Serve("empty.zip", "");
  ASSERT_EQ(FetchFile(Url("empty.zip"), Target()), kFetchOk);
  EXPECT_TRUE(fs::exists(dir_ / "download.zip"));
  EXPECT_EQ(fs::file_size(dir_ / "download.zip"), 0u);
}

TEST_F(FetchTest, AFailedFileTransferLeavesNoFileNotEvenTheEarlierOne) {
  const std::pair<const char*, std::wstring> cases[] = {
      {"not found", Url("status/404")},
      {"no server", L"http://127.0.0.1:" + std::to_wstring(testing::UnusedLocalPort()) + L"/a.zip"},
      {"not a web address", L"a.zip"},
  };
  for (const auto& [what, url] : cases) {
    dir_.Write("download.zip", "old");
    EXPECT_EQ(FetchFile(url, Target()), kFetchFailed) << what;
    EXPECT_FALSE(fs::exists(dir_ / "download.zip")) << what;
  }
}

TEST_F(FetchTest, AFileThatCannotBeCreatedFailsTheTransfer) {
  server_.Serve("a.zip", "data");
  const std::wstring inMissingFolder = Utf8ToWide((dir_ / "no" / "such" / "a.zip").string());
  EXPECT_EQ(FetchFile(Url("a.zip"), inMissingFolder), kFetchFailed);
}

// The worker must not hang behind a server that stops sending. The stalling server finishes
// its answer after a 3 s pause, so without the stall rule these transfers would succeed.
TEST_F(FetchTest, AServerThatStopsSendingEndsTheTransfer) {
  FetchOptions options;
  options.stallTimeoutMs = 300;

  EXPECT_EQ(FetchFile(Url("stall/25000"), Target(), options), kFetchFailed);
  EXPECT_FALSE(fs::exists(dir_ / "download.zip")) << "no partial archive is left";

  std::wstring text;
  EXPECT_EQ(FetchText(Url("stall/3"), text, options), kFetchFailed);
  EXPECT_EQ(text, L"");
}

TEST_F(FetchTest, ASlowServerThatKeepsSendingIsNotAStall) {
  FetchOptions options;
  options.stallTimeoutMs = 1500;  // each byte comes 0.1 s after the last; all take 2 s
  std::wstring text;
  EXPECT_EQ(FetchText(Url("trickle/20"), text, options), kFetchOk);
  EXPECT_EQ(text, std::wstring(20, L't'));
}

TEST_F(FetchTest, TheStallLimitIsAPauseRuleNotADeadline) {
  FetchOptions options;
  options.stallTimeoutMs = 10000;  // longer than the 3 s pause
  std::wstring text;
  EXPECT_EQ(FetchText(Url("stall/3"), text, options), kFetchOk);
  EXPECT_EQ(text, L"xxxyyy");
}

}  // namespace
}  // namespace corvid
