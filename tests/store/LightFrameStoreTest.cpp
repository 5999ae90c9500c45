// The light-frame store: the file the build ships, a file created on a first run, and the
// byte form the keyboard picture receives.

#include "store/LightFrameSchema.h"
#include "store/LightFrameStore.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

std::wstring FolderOf(const TempDir& dir) { return Utf8ToWide(dir.path().string()) + L"/"; }

TEST(LightFrameStore, ShippedFileHasFramesForItsModes) {
  LightFrameStore store;
  ASSERT_TRUE(store.OpenLightFrameStore(Utf8ToWide(CORVID_PROGRAM_DIR)));
  std::vector<LightFrameRecord> frames;
  for (int32_t mode : {2, 3, 4}) {
    SCOPED_TRACE(mode);
    ASSERT_GT(store.LoadLightFrames(mode, frames), 0);
    int32_t lastIndex = 0;
    for (const LightFrameRecord& frame : frames) {
      EXPECT_EQ(frame.light_id, mode);
      EXPECT_GE(frame.frame_index, lastIndex);  // written frame by frame
      EXPECT_GE(frame.key_value, 0x04);
      EXPECT_LE(frame.rgb_value, 0xFFFFFF);
      lastIndex = frame.frame_index;
    }
    EXPECT_GT(lastIndex, 0);
  }
  EXPECT_EQ(store.LoadLightFrames(1, frames), 0);
  EXPECT_TRUE(frames.empty());
}

TEST(LightFrameStore, ShippedFileHasTheSchemaOfANewFile) {
  RawDb raw(std::string(CORVID_PROGRAM_DIR) + "db/lightlayer_v1.data");
  ASSERT_TRUE(raw.ok());
  const Rows objects = raw.Query("SELECT name, sql FROM sqlite_master WHERE name LIKE 't_%' ORDER BY rowid");
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0][0], "t_default_light_frames");
  EXPECT_EQ(objects[1][0], "t_light_frames");
  EXPECT_EQ("CREATE TABLE IF NOT EXISTS " + objects[1][1].substr(std::string("CREATE TABLE ").size()),
            sql::kLightFrameSchema[1]);
}

TEST(LightFrameStore, MissingFileIsCreatedEmptyAndReportedAsFailed) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "db");
  LightFrameStore store;
  // The index statement names a table that is never created, so creation reports failure,
  // yet the tables are there and the connection stays open.
  EXPECT_FALSE(store.OpenLightFrameStore(FolderOf(dir)));
  EXPECT_FALSE(store.OpenSucceeded());
  EXPECT_TRUE(store.IsOpen());
  std::vector<LightFrameRecord> frames(3);
  EXPECT_EQ(store.LoadLightFrames(2, frames), 0);
  EXPECT_TRUE(frames.empty());

  RawDb raw(dir.path() / "db" / "lightlayer_v1.data");
  EXPECT_EQ(raw.Query("SELECT sql FROM sqlite_master WHERE name LIKE 't_%' ORDER BY rowid"),
            (Rows{{"CREATE TABLE t_default_light_frames(frames_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "\t\t\t\t\t\t\t\t  light_id INTEGER, frameIndex INTEGER, key_value INTEGER, rgb_value INTEGER)"},
                  {"CREATE TABLE t_light_frames(frames_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "\t\t\t\t\t\t\t\t  light_id INTEGER, frameIndex INTEGER, key_value INTEGER, rgb_value INTEGER)"}}));
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index'"), "0");

  // The second run finds the file and opens it normally.
  LightFrameStore again;
  EXPECT_TRUE(again.OpenLightFrameStore(FolderOf(dir)));
}

TEST(LightFrameStore, FramesComeInRowOrderNotFrameOrder) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "db");
  {
    LightFrameStore creator;
    creator.OpenLightFrameStore(FolderOf(dir));
  }
  {
    RawDb raw(dir.path() / "db" / "lightlayer_v1.data");
    ASSERT_TRUE(raw.Exec("INSERT INTO t_light_frames(light_id, frameIndex, key_value, rgb_value) VALUES"
                         " (5, 2, 10, 171), (5, 0, 11, 1), (6, 0, 12, 2), (5, 1, 13, 16711851)"));
  }
  LightFrameStore store;
  ASSERT_TRUE(store.OpenLightFrameStore(FolderOf(dir)));
  std::vector<LightFrameRecord> frames;
  ASSERT_EQ(store.LoadLightFrames(5, frames), 3);
  EXPECT_EQ(frames[0].frames_id, 1);
  EXPECT_EQ(frames[0].frame_index, 2);
  EXPECT_EQ(frames[0].key_value, 10);
  EXPECT_EQ(frames[1].frame_index, 0);
  EXPECT_EQ(frames[2].frame_index, 1);
  EXPECT_EQ(frames[2].rgb_value, 16711851);  // 0xFF00AB

  // One byte per frame: the low byte of the colour, whatever the higher bytes hold.
  EXPECT_EQ(LightFrameBytes(frames), (std::vector<uint8_t>{171, 1, 171}));
  EXPECT_TRUE(LightFrameBytes({}).empty());
}

TEST(LightFrameStore, ClosedStoreLoadsNothing) {
  TempDir dir;  // no db folder: the file can be neither opened nor created
  LightFrameStore store;
  EXPECT_FALSE(store.OpenLightFrameStore(FolderOf(dir)));
  EXPECT_FALSE(store.IsOpen());
  std::vector<LightFrameRecord> frames(2);
  EXPECT_EQ(store.LoadLightFrames(2, frames), 0);
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(LightFrameStore, PathIsInTheProgramFolder) {
  EXPECT_EQ(LightFrameStorePath(L"/opt/corvid/"), L"/opt/corvid/db/lightlayer_v1.data");
  EXPECT_EQ(LightFrameStorePath(L"/opt/corvid"), L"/opt/corvid/db/lightlayer_v1.data");
}

}  // namespace
}  // namespace corvid::testing
