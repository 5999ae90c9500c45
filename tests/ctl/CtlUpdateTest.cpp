// `corvidctl update` against a local update server named by a copied program folder's
// config.xml: a newer version over plain http is unpacked but never started.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ctl/CtlRun.h"
#include "update/LocalHttpServer.h"
#include "update/ZipBuilder.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::CtlHome;
using testing::ReadBytes;
using testing::TempDir;

// A shell script that writes "started" into a file named marker beside itself, so any run of the
// download leaves a trace.
constexpr char kMarkerScript[] = "#!/bin/sh\necho started > \"$(dirname \"$0\")/marker\"\n";

TEST(CtlUpdate, ANewVersionOverHttpIsUnpackedNotStartedAndExitsWithThree) {
  testing::LocalHttpServer server;
  ASSERT_TRUE(server.running());
  // The version file ends in CRLF, yet the output must show 1.0.10 on its own.
  server.Serve("upd/version", "1.0.10\r\n");
  ASSERT_TRUE(testing::WriteZip(server.root() / "upd" / "Mouse-Software-1.0.10.zip",
                                {testing::ExecutableEntry("Mouse-Software-1.0.10.exe", kMarkerScript)}));

  TempDir place;
  const fs::path copy = place / "Corvid";
  fs::copy(CORVID_PROGRAM_DIR, copy, fs::copy_options::recursive);
  std::string config = ReadBytes(copy / "config.xml");
  const std::string noServer = "<upgrade url=\"\"/>";
  const size_t at = config.find(noServer);
  ASSERT_NE(at, std::string::npos);
  // The copy's empty upgrade url is replaced by the local server's base plus "upd/", where the
  // version file and the zip are served.
  config.replace(at, noServer.size(), "<upgrade url=\"" + server.base() + "upd/\"/>");
  place.Write("Corvid/config.xml", config);

  CtlHome home;
  const auto result = home.RunFrom(copy, "--virtual-mouse update");
  // The download folder is "temp", two levels above the database file.
  const fs::path temp = home.Database().parent_path().parent_path() / "temp";
  EXPECT_EQ(result.status, 3) << result.output;
  EXPECT_THAT(result.output, HasSubstr("latest: 1.0.10\n"));
  EXPECT_THAT(result.output, HasSubstr("not started: "));
  EXPECT_THAT(result.output, HasSubstr(temp.string() + "/"));
  EXPECT_TRUE(fs::exists(temp / "Mouse-Software-1.0.10.exe"));
  // Gives a program that had been started time to write its marker before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(temp / "marker")) << "the downloaded program ran";
}

}  // namespace
}  // namespace corvid
