/*
 * Runs corvidctl's light and live commands against the virtual mouse by cable, by receiver, with
 * both, or with the receiver's mouse off. Each test checks the exit status, the report lines
 * written to the log, and the rows left in the settings database. The fixture keeps any real sound
 * server and display out of reach, so live music falls back to dark frames. Live screen finds no
 * display. The last test runs corvidctl as a separate process and interrupts a live run with
 * SIGINT.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "ctl/CtlRun.h"
#include "support/SpawnedServer.h"

namespace corvid {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::CtlHome;
using testing::LogLine;
using testing::ScopedEnv;

// No sound server and no display, whatever the machine running the tests has.
class CtlLight : public ::testing::Test {
 protected:
  // home is declared before the environment members and so is built first, which makes home.Log()
  // usable here. The sound server path points inside the private home, where nothing listens.
  CtlLight()
      : pulse_("PULSE_SERVER", (home.Log().parent_path() / "no-sound-server").string()), display_("DISPLAY", "") {}
  CtlHome home;

 private:
  ScopedEnv pulse_, display_;
};

// The listing shows the current profile's modes with only the settings each one uses. "*" marks
// the active mode 3. The database holds one row per listed mode, eight for profile 1.
TEST_F(CtlLight, ListsTheModesOfTheCurrentProfileWithTheSettingsEachUses) {
  const auto result = home.Run("--virtual-mouse light");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output,
            "  1  Static  brightness 3  colour #0FA8FD\n"
            "  2  Breathing  brightness 3  speed 1  scheme colourful  colour #0FA8FD\n"
            "* 3  Spectrum Cycle  brightness 3  speed 1\n"
            "  4  Wave  brightness 3  speed 1  direction left  scheme colourful\n"
            "  5  Custom Zones  brightness 3  areas #FF0000 #FFFF00 #00FFFF #0000FF #00FF00 #FF00FF\n"
            "  6  Off\n"
            "  12  Music Sync  live: corvidctl live music\n"
            "  13  Screen Sync  live: corvidctl live screen\n");
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_light_data WHERE profile = 1"), "8");
}

// Each case expects the log lines of one command. The cable form starts "00 08" and the receiver
// form starts "00 BB AA 99 88 09", followed by the same bytes. Mode 12 by cable sends nothing at
// all.
TEST_F(CtlLight, SetSendsTheModeInBothForms) {
  const struct {
    const char* arrangement;
    const char* args;
    std::vector<std::string> lines;
  } cases[] = {
      {"cable", "light set 4 brightness 2 speed 0 direction right scheme 5",
       {LogLine("OUT", "00 08 FC 03 02 00 05 01 0F A8 FD")}},
      {"receiver", "light set 4 brightness 2 speed 0 direction right scheme 5",
       {LogLine("OUT", "00 BB AA 99 88 09 FC 03 02 00 05 01 0F A8 FD")}},
      {"cable", "light set 1 colour '#FF8001'", {LogLine("OUT", "00 08 FC 00 03 01 07 00 FF 80 01")}},
      {"cable", "light set 6", {LogLine("OUT", "00 08 FC 05 03 01 07 00 0F A8 FD")}},
      // On the cable mode byte 0x0B is the live frame: the music row is not sent as a mode.
      {"cable", "light set 12", {}},
      {"receiver", "light set 12", {LogLine("OUT", "00 BB AA 99 88 09 FC 0B 03 01 07 00 0F A8 FD")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arrangement) + ": " + c.args);
    // Clearing the log per case keeps each case's lines apart from those of earlier runs.
    home.ClearLog();
    const auto result = home.Mouse(c.arrangement, c.args);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(home.CommandLines(), c.lines);
  }
  // The last case leaves mode 12 active. Mode 4 keeps what the first case set: direction right
  // stored as 1, scheme 5, brightness 2.
  EXPECT_EQ(home.Query("SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1"), "12");
  EXPECT_EQ(home.Query("SELECT direction || ',' || colorful || ',' || brightness FROM t_light_data "
                       "WHERE profile = 1 AND mode = 4"),
            "1,5,2");
}

// Every refusal exits 1 with no command sent. The stored rows afterwards show nothing changed:
// mode 1 keeps brightness 3 and its colour value, and mode 3 stays active.
TEST_F(CtlLight, WrongValuesAreRefusedBeforeAnythingIsStoredOrSent) {
  const char* cases[] = {
      "light set",                                 // no mode
      "light set 9",                               // the model has no mode 9
      "light set 3 colour 112233",                 // mode 3 has no colour
      "light set 1 brightness 4",                  // the layout's brightness maximum is 3
      "light set 2 speed 3",                       // and its speed maximum 2
      "light set 4 direction up",
      "light set 2 scheme 8",
      "light set 1 colour 12345",
      "light set 1 colour '#12345G'",
      "light set 1 brightness 1 brightness 2",
      "light set 1 brightness",
      "light set 1 glow 2",
      "light area 7 000000",
      "light area 0 000000",
      "light area 1",
      "light dim",
      "live music",
      "live music --frames 0",
      "live music --frames many",
      "live disco --frames 1",
      "status --frames 3",
  };
  for (const char* args : cases) {
    const auto result = home.Mouse("cable", args);
    EXPECT_EQ(result.status, 1) << args << "\n" << result.output;
    EXPECT_THAT(home.CommandLines(), IsEmpty()) << args;
  }
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_light_data WHERE profile = 1 AND mode = 1 AND brightness = 3 AND "
                       "color_value = 16623631"),
            "1");
  EXPECT_EQ(home.Query("SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1"), "3");
}

// Area 2 is stored under the area1 key of mode 5, so area keys count from 0. #ABCDEF is stored as
// 0xEFCDAB, with its bytes reversed. Only profile 1 changes, no report is sent, and the listing
// shows the new second area.
TEST_F(CtlLight, AreaColoursAreStoredForTheCurrentProfileOnly) {
  const auto result = home.Mouse("cable", "light area 2 '#ABCDEF'");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(home.CommandLines(), IsEmpty());
  EXPECT_EQ(home.Config(1, "lightmode5_area1_rgb"), std::to_string(0xEFCDAB));
  EXPECT_EQ(home.Config(2, "lightmode5_area1_rgb"), "65535");
  EXPECT_THAT(home.Run("--virtual-mouse light").output, HasSubstr("areas #FF0000 #ABCDEF #00FFFF"));
}

// Exit 2 says the mouse was not reached, yet the brightness is still stored.
TEST_F(CtlLight, WithoutAMouseTheSettingIsStoredAndTheExitSaysSo) {
  const auto result = home.Mouse("receiver-off", "light set 1 brightness 1");
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_EQ(home.Query("SELECT brightness FROM t_light_data WHERE profile = 1 AND mode = 1"), "1");
}

// With no sound server every frame is dark: only the live-frame bytes followed by zeros, four
// times. The run also leaves mode 12 active.
TEST_F(CtlLight, LiveMusicWithoutASoundServerSendsDarkFrames) {
  const auto result = home.Mouse("cable", "live music --frames 4");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("4 music frames sent"));
  EXPECT_THAT(result.output, HasSubstr("no sound server answered"));
  const std::string dark = LogLine("OUT", "00 08 FC 0B");
  EXPECT_THAT(home.CommandLines(), ElementsAre(dark, dark, dark, dark));
  EXPECT_EQ(home.Query("SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1"), "12");
}

// Each refusal exits 2 with its reason and sends nothing: live frames go by cable only, screen
// sync needs an X display, and the receiver with its mouse off has no mouse.
TEST_F(CtlLight, LiveFramesNeedTheCableAndAScreen) {
  const struct {
    const char* arrangement;
    const char* args;
    const char* message;
  } cases[] = {
      {"receiver", "live music --frames 2", "cable only"},
      {"both", "live screen --frames 2", "no X display"},
      {"receiver-off", "live music --frames 2", "no mouse"},
  };
  for (const auto& c : cases) {
    home.ClearLog();
    const auto result = home.Mouse(c.arrangement, c.args);
    EXPECT_EQ(result.status, 2) << c.args << "\n" << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.message));
    EXPECT_THAT(home.CommandLines(), IsEmpty()) << c.args;
  }
}

// Ctrl-C during a live run ends the run; the live thread and the worker still stop in order
// and the report log is written.
TEST_F(CtlLight, AnInterruptedLiveRunStopsInOrder) {
  // A separate process is used so a real SIGINT can be delivered. 100000 frames keep the run going
  // until the signal arrives.
  testing::SpawnedProcess ctl;
  const auto output = home.Log().parent_path() / "live.out";
  ASSERT_TRUE(ctl.Spawn({std::string(CORVID_PROGRAM_DIR) + "corvidctl", "--virtual-mouse", "--report-log",
                         home.Log().string(), "live", "music", "--frames", "100000"},
                        {}, output.string()));
  // The fixed wait has to outlast the first scan so that frames are already being sent when the
  // signal lands.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past the scan, frames flowing
  ASSERT_TRUE(ctl.Alive());
  ASSERT_TRUE(ctl.Signal(SIGINT));
  // An interrupted run exits 2 and still prints its frame count. The log holding command lines
  // shows it was written.
  EXPECT_EQ(ctl.WaitExit(std::chrono::seconds(30)), 2);
  const std::string printed = testing::ReadBytes(output);
  EXPECT_THAT(printed, HasSubstr("interrupted"));
  EXPECT_THAT(printed, HasSubstr("music frames sent"));
  EXPECT_FALSE(home.CommandLines().empty());
}

}  // namespace
}  // namespace corvid
