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

// Each test gets its own server and temporary folder. SetUp stops the test at once if the server
// reported no port.
class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.running()); }
  std::wstring Url(const std::string& path) const { return Utf8ToWide(server_.base() + path); }
  // Every FetchFile test writes to this one name, so any earlier content there shows whether a
  // transfer replaced it or removed it.
  std::wstring Target() const { return Utf8ToWide((dir_ / "download.zip").string()); }

  LocalHttpServer server_;
  TempDir dir_;
};

TEST_F(FetchTest, TextIsTheBodyAsUtf8UpToTheFirstZeroByte) {
  // Carriage returns are kept, a body is cut at its first zero byte, and a byte that is not valid
  // UTF-8 becomes U+FFFD.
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
    // The text starts non-empty, so the empty-body case proves it is overwritten and not left
    // alone.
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
  // Only real/version is served with 2.0, so getting 2.0 from redirect/real/version shows that the
  // redirect was followed.
  EXPECT_EQ(FetchText(Url("redirect/real/version"), text), kFetchOk);
  EXPECT_EQ(text, L"2.0");
}

TEST_F(FetchTest, FailuresGiveMinusOneAndAnEmptyText) {
  // The port was bound and then released, so the connection is refused instead of answered.
  const std::wstring unreachable = L"http://127.0.0.1:" + std::to_wstring(testing::UnusedLocalPort()) + L"/version";
  // Status 404 or 500, a path with nothing served, and addresses without an http scheme (including
  // file and ftp) all count as failures.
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
    // Seeded with stale so the check below shows that a failure clears the output.
    std::wstring text = L"stale";
    EXPECT_EQ(FetchText(url, text), kFetchFailed) << what;
    EXPECT_EQ(text, L"") << what;
  }
}

TEST_F(FetchTest, FileIsWrittenWholeAndReplacesAnEarlierOne) {
  std::string archive(100000, '\0');  // about ten chunks
  // The filler bytes vary and include zeros, so a dropped, repeated or altered chunk shows up in
  // the byte comparison below.
  for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 131 + (i >> 8));
  server_.Serve("upd/Mouse-Software-1.0.10.zip", archive);
  // An earlier file sits at the target, and the comparison below requires that none of its content
  // remains.
  dir_.Write("download.zip", "an older, unrelated file that is longer than nothing");

  std::vector<std::pair<uint64_t, uint64_t>> progress;
  FetchOptions options;
  options.progress = [&](uint64_t received, uint64_t total) { progress.emplace_back(received, total); };
  // The triple slash in the path must still reach the file served at upd/.
  ASSERT_EQ(FetchFile(Url("upd///Mouse-Software-1.0.10.zip"), Target(), options), kFetchOk);

  EXPECT_EQ(ReadBytes(dir_ / "download.zip"), archive);
  ASSERT_FALSE(progress.empty());
  // The last call reports the full size as both received and total, here the pair (100000,
  // 100000), so the length sent by the server is passed on.
  EXPECT_EQ(progress.back(), std::make_pair(uint64_t{archive.size()}, uint64_t{archive.size()}));
  // There must be at least one callback per full chunk, so progress is reported during the read
  // and not only at its end.
  EXPECT_GE(progress.size(), archive.size() / kFetchChunkBytes);
}

TEST_F(FetchTest, AnEmptyBodyStillGivesAFile) {
  server_.Serve("empty.zip", "");
  // Without options, FetchFile runs with the default FetchOptions.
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
    // The old file is written again before each case, so each case shows on its own that a failure
    // removes it.
    dir_.Write("download.zip", "old");
    EXPECT_EQ(FetchFile(url, Target()), kFetchFailed) << what;
    EXPECT_FALSE(fs::exists(dir_ / "download.zip")) << what;
  }
}

TEST_F(FetchTest, AFileThatCannotBeCreatedFailsTheTransfer) {
  server_.Serve("a.zip", "data");
  const std::wstring inMissingFolder = Utf8ToWide((dir_ / "no" / "such" / "a.zip").string());
  // The target's folder does not exist and is not created, so opening the target fails.
  EXPECT_EQ(FetchFile(Url("a.zip"), inMissingFolder), kFetchFailed);
}

// The worker must not hang behind a server that stops sending. The stalling server finishes
// its answer after a 3 s pause, so without the stall rule these transfers would succeed.
TEST_F(FetchTest, AServerThatStopsSendingEndsTheTransfer) {
  FetchOptions options;
  // 300 ms without data ends the transfer, far short of the server's 3 s pause.
  options.stallTimeoutMs = 300;

  // The file transfer and the text transfer below are both cut off by the same pause rule.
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
  // Twenty bytes at 0.1 s intervals never leave a 1.5 s gap, so the transfer runs its full 2 s and
  // succeeds.
  EXPECT_EQ(FetchText(Url("trickle/20"), text, options), kFetchOk);
  EXPECT_EQ(text, std::wstring(20, L't'));
}

TEST_F(FetchTest, TheStallLimitIsAPauseRuleNotADeadline) {
  FetchOptions options;
  options.stallTimeoutMs = 10000;  // longer than the 3 s pause
  std::wstring text;
  // The body arrives in two parts around the pause, and both parts reach the text.
  EXPECT_EQ(FetchText(Url("stall/3"), text, options), kFetchOk);
  EXPECT_EQ(text, L"xxxyyy");
}

}  // namespace
}  // namespace corvid

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::LocalHttpServer;
using testing::Scheme;
using testing::TempDir;

// One refused transfer: the path served, the failure FetchReport must name, and a function that
// sets the single limit under test on otherwise default options.
struct BoundCase {
  const char* what;
  const char* path;
  FetchFailure failure;
  void (*limit)(FetchOptions&);
};

// Each limit ends a transfer that would otherwise go on for minutes or without end, and
// leaves neither the archive nor its part file behind.
TEST(FetchBounds, EndlessHugeDrippingAndSlowTransfersAreRefusedAndLeaveNoFile) {
  LocalHttpServer server;
  ASSERT_TRUE(server.running());
  TempDir dir;
  // A 1 << 20 byte cap ends an endless body and refuses a body whose announced length is far above
  // it. A 1.5 s minimum-speed window refuses a byte every 0.2 s. A 1.5 s total limit ends a steady
  // trickle.
  const BoundCase cases[] = {
      {"endless body", "endless", FetchFailure::kTooLarge, [](FetchOptions& o) { o.maxFileBytes = 1 << 20; }},
      {"announced too large", "announce/1073741824", FetchFailure::kTooLarge,
       [](FetchOptions& o) { o.maxFileBytes = 1 << 20; }},
      {"a byte every 0.2 s", "drip/200", FetchFailure::kTooSlow,
       [](FetchOptions& o) { o.minSpeedWindowMs = 1500; }},
      {"slow but steady past the time limit", "trickle/100", FetchFailure::kTimedOut,
       [](FetchOptions& o) { o.totalTimeoutMs = 1500; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The earlier archive is put back for each case, so an empty folder afterwards shows that the
    // failure removed it.
    dir.Write("a.zip", "old");
    FetchOptions options;
    c.limit(options);
    uint64_t delivered = 0;
    // Keeps the last received count, which shows how much was delivered before the refusal.
    options.progress = [&](uint64_t received, uint64_t) { delivered = received; };
    FetchReport report;
    EXPECT_EQ(FetchFile(Utf8ToWide(server.base() + c.path), Utf8ToWide((dir / "a.zip").string()), options, &report),
              kFetchFailed);
    EXPECT_EQ(report.failure, c.failure);
    EXPECT_TRUE(fs::is_empty(dir.path())) << testing::ListTree(dir.path()).front();
    if (c.failure == FetchFailure::kTooLarge) {
      // Bytes counted before the cap stopped the transfer never exceed the cap.
      EXPECT_LE(delivered, uint64_t{1} << 20);
    }
    // Only the announced case has a declared length that can be refused before any body is read.
    if (std::string(c.what) == "announced too large") {
      EXPECT_EQ(delivered, 0u) << "refused before any data";
    }
  }
}

TEST(FetchBounds, ATextIsHeldToOneMebibyte) {
  LocalHttpServer server;
  ASSERT_TRUE(server.running());
  std::wstring text = L"stale";
  FetchReport report;
  // Empty braces give default options, so the text cap applies with no limit set. report.bytes
  // shows that reading stopped at kMaxTextBytes.
  EXPECT_EQ(FetchText(Utf8ToWide(server.base() + "endless"), text, {}, &report), kFetchFailed);
  EXPECT_EQ(report.failure, FetchFailure::kTooLarge);
  EXPECT_LE(report.bytes, kMaxTextBytes);
  EXPECT_EQ(text, L"");
}

TEST(FetchBounds, AFileJustWithinTheLimitArrivesWhole) {
  LocalHttpServer server;
  ASSERT_TRUE(server.running());
  TempDir dir;
  // 4096 bytes against a 4096-byte cap: reaching the cap exactly is allowed, and only going past
  // it fails.
  server.Serve("exact.zip", std::string(4096, 'z'));
  FetchOptions options;
  options.maxFileBytes = 4096;
  FetchReport report;
  ASSERT_EQ(FetchFile(Utf8ToWide(server.base() + "exact.zip"), Utf8ToWide((dir / "a.zip").string()), options, &report),
            kFetchOk);
  EXPECT_EQ(testing::ReadBytes(dir / "a.zip"), std::string(4096, 'z'));
  EXPECT_EQ(report.bytes, 4096u);
  EXPECT_EQ(testing::ListTree(dir.path()), std::vector<std::string>{"a.zip"}) << "no part file stays";
}

// The archive's sender is known only when every request went over https with the
// certificate and host name verified.
class FetchTrust : public ::testing::Test {
 protected:
  // Only this https server's own certificate is trusted. The http server serves the same name with
  // different content, so the body shows which server answered.
  void SetUp() override {
    ASSERT_TRUE(http_.running());
    ASSERT_TRUE(https_.running());
    trusted_.caFile = https_.caFile();
    http_.Serve("a.zip", "plain");
    https_.Serve("a.zip", "secure");
  }
  std::wstring Target() const { return Utf8ToWide((dir_ / "a.zip").string()); }

  LocalHttpServer http_;
  LocalHttpServer https_{Scheme::kHttps};
  FetchOptions trusted_;
  TempDir dir_;
};

struct TrustCase {
  const char* what;
  std::string url;
  bool ok;
  bool authenticated;
  const char* body;
};

TEST_F(FetchTrust, OnlyHttpsAllTheWayIsAuthenticated) {
  // down.zip leads from https to http, up.zip leads from http to https, and around.zip goes from
  // https to http and back to https.
  https_.Redirect("down.zip", http_.base() + "a.zip");
  http_.Redirect("up.zip", https_.base() + "a.zip");
  https_.Redirect("around.zip", http_.base() + "back.zip");
  http_.Redirect("back.zip", https_.base() + "a.zip");
  // Every case downloads. Only chains whose every hop was https are authenticated, and the body
  // shows which server gave the final answer.
  const TrustCase cases[] = {
      {"https", https_.base() + "a.zip", true, true, "secure"},
      {"https redirected within https", https_.base() + "redirect/a.zip", true, true, "secure"},
      {"plain http", http_.base() + "a.zip", true, false, "plain"},
      {"https redirected to http", https_.base() + "down.zip", true, false, "plain"},
      {"http redirected to https", http_.base() + "up.zip", true, false, "secure"},
      {"https by way of http back to https", https_.base() + "around.zip", true, false, "secure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FetchReport report;
    ASSERT_EQ(FetchFile(Utf8ToWide(c.url), Target(), trusted_, &report), kFetchOk);
    EXPECT_EQ(report.authenticated, c.authenticated);
    EXPECT_EQ(testing::ReadBytes(dir_ / "a.zip"), c.body);
  }
}

TEST_F(FetchTrust, AnHttpsServerThatIsNotTrustedIsRefused) {
  const LocalHttpServer stranger(Scheme::kHttps);  // a certificate of its own
  ASSERT_TRUE(stranger.running());
  stranger.Serve("a.zip", "unverified");
  // Trusting one test certificate is no trust in another; without a CA file of its own the
  // system's certificates decide, and they know no test certificate either.
  const std::pair<const char*, FetchOptions> cases[] = {
      {"another certificate", trusted_},
      {"the system's certificates", FetchOptions{}},
  };
  // Under either option set, both file and text transfers are refused as kUntrusted and nothing is
  // written.
  for (const auto& [what, options] : cases) {
    SCOPED_TRACE(what);
    FetchReport report;
    EXPECT_EQ(FetchFile(Utf8ToWide(stranger.base() + "a.zip"), Target(), options, &report), kFetchFailed);
    EXPECT_EQ(report.failure, FetchFailure::kUntrusted);
    EXPECT_FALSE(report.authenticated);
    EXPECT_TRUE(fs::is_empty(dir_.path()));

    std::wstring text = L"stale";
    EXPECT_EQ(FetchText(Utf8ToWide(stranger.base() + "a.zip"), text, options, &report), kFetchFailed);
    EXPECT_EQ(report.failure, FetchFailure::kUntrusted);
    EXPECT_EQ(text, L"");
  }
}

TEST_F(FetchTrust, RedirectsElsewhereOrInCirclesFail) {
  // A redirect to a file: address fails as not a web address. A page that redirects to itself ends
  // in kTooManyRedirects instead of looping.
  https_.Redirect("local.zip", "file:///etc/hostname");
  https_.Redirect("circle.zip", https_.base() + "circle.zip");
  const std::pair<const char*, FetchFailure> cases[] = {
      {"local.zip", FetchFailure::kNotAWebAddress},
      {"circle.zip", FetchFailure::kTooManyRedirects},
  };
  for (const auto& [path, failure] : cases) {
    FetchReport report;
    EXPECT_EQ(FetchFile(Utf8ToWide(https_.base() + path), Target(), trusted_, &report), kFetchFailed) << path;
    EXPECT_EQ(report.failure, failure) << path;
    EXPECT_TRUE(fs::is_empty(dir_.path())) << path;
  }
}

}  // namespace
}  // namespace corvid
