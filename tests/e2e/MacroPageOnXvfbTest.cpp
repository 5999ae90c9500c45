// The macro page of the real Corvid on its own Xvfb display: a macro made with the new-macro
// button and recorded from keys typed with xdotool (its rows and delays read back from the
// settings database), exported to the path the file dialog is given, and imported into a
// fresh user's Corvid, whose database then holds the same macro. The recorded macro is then
// bound to a button on the mouse keys page (the mouse receives it as six macro blocks), and
// the profile exported there is imported by another fresh user, who ends with the same
// button and macro rows.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/CorvidOnXvfb.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::kTypeBox;
using testing::kValueBox;
using testing::ReadBytes;
using testing::Spot;
using testing::TabSpot;
using testing::TempDir;

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Places on the window: the mouse tab bar's macro item, the macro page's buttons, the
// start/stop button; the mouse keys page's tab and its profile import and export buttons.
constexpr Spot kMacroTab = TabSpot(2);
constexpr Spot kNewMacro{405, 167};
constexpr Spot kImport{405, 212};
constexpr Spot kExport{525, 212};
constexpr Spot kStartStop{950, 674};
constexpr Spot kMouseKeysTab = TabSpot(1);
constexpr Spot kImportProfile{100, 75};
constexpr Spot kExportProfile{150, 75};
constexpr int kMacroTypeRow = 2;  // mouse function, keyboard key, macro, media, shortcut

// One row per event: record_index, type, value, delay_time, desc.
using Rows = std::vector<std::vector<std::string>>;

Rows Query(const fs::path& database, const std::string& sql) {
  Rows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
          const auto* text = sqlite3_column_text(statement, c);
          row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
      }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

const char kEventsQuery[] =
    "SELECT record_index, type, value, delay_time, desc FROM t_macrorecord ORDER BY macro_id, record_index";
const char kMacrosQuery[] = "SELECT name, play_times, delay_type, delay_time, loop_type FROM t_macro_data";
const char kButtonsQuery[] =
    "SELECT profile, fn_layer, key_code, macro_type, macro_value, macro_desc FROM t_mousekey_macro_data ORDER BY "
    "profile, key_code";

// The delay byte of a macro event: release flag, unit (10, 50, 100 or 1000 ms) and count.
int DelayByte(int delay, bool release) {
  delay = std::min(delay, 31000);
  int unit = 0, count = 1;
  if (delay <= 10) unit = 0, count = 1;
  else if (delay <= 310) unit = 0, count = delay / 10;
  else if (delay <= 1550) unit = 1, count = delay / 50;
  else if (delay <= 3100) unit = 2, count = delay / 100;
  else unit = 3, count = delay / 1000;
  const int byte = (release ? 0x80 : 0) + unit * 0x20 + count;
  return byte <= 1 ? 1 : byte;
}

// The six wired macro block reports (F0 to F5) of a macro on `button`: profile with the loop
// type, button, play count, event count, then key code and delay byte per event; 23 image
// bytes a block.
std::vector<std::string> MacroBlockLines(int profile, int loop_type, int button, int play_times,
                                         const std::vector<std::pair<int, int>>& events) {
  std::vector<int> image(6 * 23, 0);
  image[0] = profile | loop_type;
  image[1] = button;
  image[2] = play_times;
  image[3] = static_cast<int>(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    image[4 + 2 * i] = events[i].first;
    image[5 + 2 * i] = events[i].second;
  }
  std::vector<std::string> lines;
  for (int block = 0; block < 6; ++block) {
    char line[16];
    std::snprintf(line, sizeof line, "OUT 00 08 F%d", block);
    std::string text = line;
    for (int i = 0; i < 23; ++i) {
      std::snprintf(line, sizeof line, " %02X", image[block * 23 + i]);
      text += line;
    }
    for (int i = 3 + 23; i < 65; ++i) text += " 00";
    lines.push_back(text);
  }
  return lines;
}

// A user of its own: home, configuration and documents folders.
class User {
 public:
  User() {
    fs::create_directories(dir_.path() / "config");
    fs::create_directories(dir_.path() / "Documents");
  }
  // What Corvid is started with for this user; the file dialog answers `file_choice`.
  std::vector<std::string> Environment(const std::string& file_choice) const {
    const std::string home = dir_.path().string();
    return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DOCUMENTS_DIR=" + home + "/Documents",
            "XDG_RUNTIME_DIR=" + home, "CORVID_FILE_CHOICE=" + file_choice};
  }
  fs::path Database() const { return testing::DatabaseBelow(dir_.path()); }
  fs::path SettingsFile() const { return testing::SettingsFileBelow(dir_.path()); }

 private:
  TempDir dir_;
};

class MacroPageOnXvfb : public testing::CorvidOnXvfb {
 protected:
  void SetUp() override {
    CorvidOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    probe_ = XOpenDisplay(Display().c_str());
    ASSERT_NE(probe_, nullptr);
    // The start/stop button is read back from the screen: the pointer does not hover over it.
    ParkPointerAt({700, 700});
  }
  void TearDown() override {
    if (probe_) XCloseDisplay(probe_);
    CorvidOnXvfb::TearDown();
  }

  // Starts Corvid for `user` and waits for its first scan and its window.
  void Start(const User& user, const fs::path& file_choice) {
    ASSERT_TRUE(StartScanned({}, user.Environment(file_choice.string())));
  }
  // The window is disabled while the worker runs a task (the reads after the scan, say) and
  // drops clicks meanwhile: a click is made again until what it does shows, for at most 20 s.
  bool ClickUntil(std::initializer_list<Spot> spots, const std::function<bool()>& done) {
    return Until([&] { for (Spot s : spots) Click(s); }, done);
  }
  // The pixels of the start/stop button as the screen shows them.
  std::vector<unsigned long> StartStopPixels() {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), window_.x + kStartStop.x - 55,
                              window_.y + kStartStop.y - 12, 110, 24, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) pixels.push_back(image->f.get_pixel(image, x, y));
    image->f.destroy_image(image);
    return pixels;
  }
  void Close(const User& user) {
    testing::StoreExitOnClose(user.SettingsFile());
    const int status = CloseUntilEnded();
    ASSERT_NE(status, -1) << ReadBytes(Trace());
    EXPECT_EQ(status, 0);
  }

  ::Display* probe_ = nullptr;
};

TEST_F(MacroPageOnXvfb, ARecordedMacroIsStoredWithItsPausesAndTravelsToAnotherUserByFile) {
  User first;
  const fs::path file = first.Database().parent_path().parent_path().parent_path() / "Makró.xml";
  Start(first, file);
  ASSERT_TRUE(ClickUntil({kMacroTab, kNewMacro}, [&] { return !Query(first.Database(), kMacrosQuery).empty(); }))
      << "the new-macro button stores a macro";
  ASSERT_EQ(Query(first.Database(), kMacrosQuery).size(), 1u);

  // Keys with pauses of 100, 250 and 50 ms (xdotool's own pause after each key is turned off).
  // The pauses come from the keys' server times; a busy machine may stretch what xdotool
  // sends, so a run may be repeated (up to eight times).
  const int sent[] = {100, 250, 50};
  Rows events;
  bool close_enough = false;
  // The start/stop button toggles: a repeated click gets longer to show its effect, so that a
  // slow repaint is not taken for a lost click and toggled back.
  const auto toggle_until = [&](const std::function<bool()>& done) {
    return Until([&] { Click(kStartStop); }, done, 4, 5);
  };
  for (int run = 0; run < 8 && !close_enough; ++run) {
    const auto idle = StartStopPixels();
    ASSERT_TRUE(toggle_until([&] { return StartStopPixels() != idle; })) << "the stop button shows";
    ASSERT_TRUE(Xdo("keydown --delay 0 a sleep 0.1 keyup --delay 0 a sleep 0.25 keydown --delay 0 b sleep 0.05 "
                    "keyup --delay 0 b"));
    // The events are stored before the start button shows again.
    ASSERT_TRUE(toggle_until([&] { return StartStopPixels() == idle; })) << "the start button is back";
    events = Query(first.Database(), kEventsQuery);
    ASSERT_EQ(events.size(), 4u);
    close_enough = true;
    for (int i = 0; i < 3; ++i) close_enough = close_enough && std::abs(std::stoi(events[i][3]) - sent[i]) <= 10;
  }
  EXPECT_TRUE(close_enough) << events[0][3] << " " << events[1][3] << " " << events[2][3];
  const char* expected[][3] = {{"0", "2", "65"}, {"1", "3", "65"}, {"2", "2", "66"}, {"3", "3", "66"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i][0], expected[i][0]) << i;
    EXPECT_EQ(events[i][1], expected[i][1]) << i;
    EXPECT_EQ(events[i][2], expected[i][2]) << i;
  }
  EXPECT_EQ(events[3][3], "0") << "nothing follows the last key";

  // Export: the file begins with the declaration line, CR LF included.
  ASSERT_TRUE(ClickUntil({kExport}, [&] { return ReadBytes(file).find("</") != std::string::npos; })) << file;
  EXPECT_EQ(ReadBytes(file).rfind(kDeclaration, 0), 0u);
  const Rows macros = Query(first.Database(), kMacrosQuery);
  // The file dialog answers one path: the macro file moves aside for the profile file.
  const fs::path macro_file = file.parent_path() / "macro.xml";
  fs::copy_file(file, macro_file, fs::copy_options::overwrite_existing);

  // The macro on the forward button: the macro type, the only macro, assign. The window
  // drops clicks while the mouse takes a task, so the whole choice is made again until the
  // button's row is stored.
  const Rows macro_ids = Query(first.Database(), "SELECT macro_id, name, play_times, loop_type FROM t_macro_data");
  ASSERT_EQ(macro_ids.size(), 1u);
  const std::string macro_id = macro_ids[0][0], macro_name = macro_ids[0][1];
  const Rows bound = {{"1", "0", "212", "3", macro_id, macro_name}};
  const bool assigned =
      AssignToForward([&] { return ChooseFromList(kTypeBox, kMacroTypeRow) && ChooseFromList(kValueBox, 0); },
                      [&] { return Query(first.Database(), kButtonsQuery) == bound; });
  ASSERT_TRUE(assigned) << Query(first.Database(), kButtonsQuery).size();

  // The profile file (button 510) holds the binding and the macro.
  ASSERT_TRUE(ClickUntil({kMouseKeysTab, kExportProfile},
                         [&] { return ReadBytes(file).find("</profile>") != std::string::npos; }))
      << ReadBytes(file);
  EXPECT_EQ(ReadBytes(file).rfind(kDeclaration, 0), 0u);
  const Rows buttons = Query(first.Database(), kButtonsQuery);
  Close(first);

  // The mouse received the macro as its six blocks, computed here from the stored rows.
  std::vector<std::pair<int, int>> encoded;
  for (const auto& event : events) {
    const bool release = event[1] == "3";
    // The stored value is the letter's virtual key; the mouse takes its keyboard usage (A is 4).
    encoded.emplace_back(std::stoi(event[2]) - 'A' + 0x04, DelayByte(std::stoi(event[3]), release));
  }
  const std::vector<std::string> blocks =
      MacroBlockLines(1, std::stoi(macro_ids[0][3]), 212, std::stoi(macro_ids[0][2]), encoded);
  testing::ExpectInOrder(ReadBytes(ReportLog()), blocks);

  // A fresh user imports the file and has the same macro.
  User second;
  Start(second, macro_file);
  ASSERT_TRUE(ClickUntil({kMacroTab, kImport}, [&] { return Query(second.Database(), kEventsQuery).size() == 4; }))
      << ReadBytes(Trace());
  EXPECT_EQ(Query(second.Database(), kEventsQuery), events);
  EXPECT_EQ(Query(second.Database(), kMacrosQuery), macros);
  Close(second);

  // Another fresh user imports the profile file (button 509): the same button row, bound to
  // the same macro with the same events.
  User third;
  Start(third, file);
  ASSERT_TRUE(ClickUntil({kMouseKeysTab, kImportProfile}, [&] { return !Query(third.Database(), kButtonsQuery).empty(); }))
      << ReadBytes(Trace());
  EXPECT_EQ(Query(third.Database(), kButtonsQuery), buttons);
  EXPECT_EQ(Query(third.Database(), kEventsQuery), events);
  EXPECT_EQ(Query(third.Database(), kMacrosQuery), macros);
  Close(third);
}

}  // namespace
}  // namespace corvid
