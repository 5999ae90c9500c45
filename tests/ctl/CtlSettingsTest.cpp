// corvidctl and the settings database: several runs at once on one user, databases that
// cannot be used, and the results that must never look like success.

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "ctl/CtlRun.h"

namespace corvid {
namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::CtlHome;
using testing::CtlResult;
using testing::LogLine;

// Reads the file line by line; a missing or unreadable file gives an empty vector, because the
// first getline on a failed stream ends the loop at once.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The DPI commands in a report log (scans and polls left out).
std::vector<std::string> DpiLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  for (const auto& line : Lines(file)) {
    // rfind with start position 0 only looks for the prefix at the very start, so this keeps lines
    // beginning with "OUT 00 08 F9 " and drops every other report line.
    if (line.rfind("OUT 00 08 F9 ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(CtlConcurrency, FirstRunsAtOnceLeaveOneWholeDatabase) {
  // Six parallel first runs used to leave two profiles, none active and part of the rows.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    CtlHome home;
    // Six copies of one command start together on the same home, so every run competes to create
    // the database.
    const auto results = home.RunTogether(std::vector<std::string>(6, "--virtual-mouse status"));
    for (const auto& result : results) EXPECT_EQ(result.status, 0) << result.output;
    // Exactly profiles 1, 2 and 3 must exist, never a second set made by another run.
    EXPECT_EQ(home.Query("SELECT group_concat(profile, ',') FROM t_profile_data"), "1,2,3");
    EXPECT_EQ(home.Query("SELECT count(*) FROM t_profile_data WHERE status = 1"), "1");
    // The total row count and the count of distinct profile-and-key strings must both be 165, so
    // no run added duplicate rows or left rows out.
    EXPECT_EQ(home.Query("SELECT count(*) FROM t_configdata"), "165");
    EXPECT_EQ(home.Query("SELECT count(DISTINCT profile || key) FROM t_configdata"), "165");
  }
}

TEST(CtlConcurrency, DpiSetsAtOnceKeepEveryValueAndSendTheirOwnLevel) {
  CtlHome home;
  std::vector<std::string> commands;
  for (int level = 1; level <= 6; ++level) {
    // Each run gets its own report log and its own level, storing level*1100: level 3 writes 3300
    // and level 6 writes 6600.
    commands.push_back("--virtual-mouse --report-log " + (home.Dir() / ("log" + std::to_string(level))).string() +
                       " dpi set " + std::to_string(level) + " " + std::to_string(level * 1100));
  }
  const auto results = home.RunTogether(commands);
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE(level);
    const CtlResult& result = results[level - 1];
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("DPI level " + std::to_string(level) + " sent"));
    // Levels are stored zero-based, so level 1 lands in dpi_group0_value and level 6 in
    // dpi_group5_value.
    EXPECT_EQ(home.Config(1, "dpi_group" + std::to_string(level - 1) + "_value"), std::to_string(level * 1100));
    // What each run sent is the level it stored, never another run's.
    const auto sent = DpiLines(home.Dir() / ("log" + std::to_string(level)));
    ASSERT_EQ(sent.size(), 1u);
    char level_byte[4];
    // The level byte is the zero-based level as two upper-case hex digits, so level 3 gives "02";
    // the 13-character prefix plus these two digits are the 15 characters compared below.
    std::snprintf(level_byte, sizeof level_byte, "%02X", level - 1);
    EXPECT_EQ(sent[0].substr(0, 15), std::string("OUT 00 08 F9 ") + level_byte);
  }
  // Six writers at once must neither add nor lose configuration rows.
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_configdata"), "165");
}

TEST(CtlDatabase, UnusableDatabaseIsReportedAndNothingIsSent) {
  // One case per kind of unusable file; says is the text every command's output must contain for
  // that case.
  const struct {
    const char* name;
    std::string sql;  // makes the file; empty: a real database cut in half
    const char* says;
  } cases[] = {
      {"other tables", "CREATE TABLE t_configdata(a, b); INSERT INTO t_configdata VALUES (1, 2)", "other tables"},
      {"cut short", "", "damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CtlHome home;
    if (c.sql.empty()) {
      // A real database is made by a first run, then rewritten with only the first half of its
      // bytes.
      ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);
      const std::string whole = testing::ReadBytes(home.Database());
      std::ofstream(home.Database(), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    } else {
      // sqlite3_open does not create missing folders, so the database's folder is made first.
      std::filesystem::create_directories(home.Database().parent_path());
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(home.Database().c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    // A snapshot of the file's bytes, compared at the end to show that no command rewrote or
    // repaired it.
    const std::string before = testing::ReadBytes(home.Database());

    // Changing commands and listing commands alike must exit 4, name the trouble and the database
    // path, and never report anything as sent.
    for (const char* command : {"dpi set 2 1200", "rate 1000", "button assign 212 media 234", "profile activate 2",
                                "dpi", "profile"}) {
      const auto result = home.Mouse("cable", command);
      EXPECT_EQ(result.status, 4) << command << "\n" << result.output;
      EXPECT_THAT(result.output, HasSubstr(c.says)) << command;
      EXPECT_THAT(result.output, HasSubstr(home.Database().string())) << command;
      EXPECT_THAT(result.output, Not(HasSubstr("sent"))) << command;
    }
    EXPECT_THAT(home.CommandLines(), IsEmpty()) << "no value from nowhere went to the mouse";
    // The device status itself is still shown, with the database's trouble beside it.
    const auto status = home.Run("--virtual-mouse status");
    EXPECT_EQ(status.status, 0);
    EXPECT_THAT(status.output, HasSubstr(c.says));
    // Even the successful status run leaves the unusable file byte for byte as it was.
    EXPECT_EQ(testing::ReadBytes(home.Database()), before);
  }
}

TEST(CtlDatabase, FileThatIsNoDatabaseIsMovedAsideAndSaidWhere) {
  CtlHome home;
  std::filesystem::create_directories(home.Database().parent_path());
  // Plain text sits where the database should be, so the file is not an SQLite file at all.
  std::ofstream(home.Database(), std::ios::binary) << "my notes, saved under the wrong name";
  const auto result = home.Mouse("cable", "dpi set 2 1200");
  // Unlike a damaged database, a file that is no database at all lets the command go on with a new
  // database and succeed.
  EXPECT_EQ(result.status, 0) << result.output;
  // The substring only needs the moved file's path to begin with the database path followed by a
  // dot, so any suffix on the backup name passes.
  EXPECT_THAT(result.output, HasSubstr("was not a settings database; it was moved to " + home.Database().string() + "."));
  EXPECT_EQ(home.Config(1, "dpi_group1_value"), "1200");
  int backups = 0;
  // Every entry in the folder other than the new database counts as a backup; exactly one must
  // exist and hold the original text unchanged.
  for (const auto& entry : std::filesystem::directory_iterator(home.Database().parent_path())) {
    if (entry.path() == home.Database()) continue;
    ++backups;
    EXPECT_EQ(testing::ReadBytes(entry.path()), "my notes, saved under the wrong name");
  }
  EXPECT_EQ(backups, 1);
  // The second run finds the new database usable, so the move is reported only once.
  EXPECT_THAT(home.Mouse("cable", "status").output, Not(HasSubstr("moved")));
}

TEST(CtlDatabase, ProfileWithoutConfigurationRowsIsReportedNotSent) {
  CtlHome home;
  ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);
  // A fourth profile, made active, as a damaged or hand-edited database may have.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(home.Database().c_str(), &db), SQLITE_OK);
  // All profiles are made inactive first, so the new profile 4 is the only active one and has no
  // t_configdata rows.
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE t_profile_data SET status = 0; "
                         "INSERT INTO t_profile_data(name, status, app, type) VALUES ('Profile 4', 1, '', 0)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  for (const char* command : {"rate 1000", "dpi set 2 1200", "dpi select 3"}) {
    const auto result = home.Mouse("cable", command);
    EXPECT_EQ(result.status, 4) << command << "\n" << result.output;
    EXPECT_THAT(result.output, HasSubstr("profile 4 has no configuration rows")) << command;
    // The regex catches both the rate message ending in "Hz sent" and DPI messages such as "level
    // 2 sent".
    EXPECT_THAT(result.output, Not(ContainsRegex("(Hz|level [0-9]) sent"))) << command;
  }
  EXPECT_THAT(home.CommandLines(), IsEmpty()) << "125 Hz must not go out in place of 1000 Hz";
}

TEST(CtlReportLog, WriteErrorsAreAFailure) {
  CtlHome home;
  // /dev/full can be opened but fails every write with no space left, so only the logging fails
  // while the command itself still runs.
  const auto full = home.Run("--virtual-mouse --report-log /dev/full rate 500");
  EXPECT_EQ(full.status, 4) << full.output;
  EXPECT_THAT(full.output, HasSubstr("cannot write the report log /dev/full"));
  // Exit 4 still comes with the stored rate: 500 Hz is stored as 2, just as 250 and 1000 Hz are
  // stored as 1 and 3 in the other tests.
  EXPECT_EQ(home.Config(1, "report_rate"), "2") << "the command itself did its work";
  // A folder given as the log path is also a write failure and exits 4.
  const auto folder = home.Run("--virtual-mouse --report-log " + home.Dir().string() + " status");
  EXPECT_EQ(folder.status, 4) << folder.output;
}

TEST(CtlReset, UnwritableSettingsFileIsReported) {
  CtlHome home;
  ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);
  // The settings file's name is taken by a folder.
  const auto settings = home.Dir() / "config" / "Ardenza V4 Max Gaming Mouse(209)" / "registry.ini";
  // Removing the file and making a folder under the same path makes the reset's write of the
  // settings file fail.
  std::filesystem::remove(settings);
  std::filesystem::create_directories(settings);
  const auto result = home.Mouse("cable", "--yes reset");
  EXPECT_EQ(result.status, 4) << result.output;
  EXPECT_THAT(result.output, HasSubstr("cannot write the settings file " + settings.string()));
  // The reset's single device line still goes out after the settings-file failure.
  EXPECT_THAT(home.CommandLines(), ElementsAre(LogLine("OUT", "00 08 FB"))) << "the rest of the reset still ran";
}

TEST(CtlReset, MouseThatNoConnectionReachesGetsNothing) {
  CtlHome home;
  // With the mouse off and no connection reaching it, the reset exits 2 yet still resets the
  // database to three profiles.
  const auto result = home.Mouse("receiver-off", "--yes reset");
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_THAT(result.output, HasSubstr("no mouse is reachable: the mouse's own factory reset was not sent"));
  EXPECT_THAT(home.CommandLines(), IsEmpty()) << "neither the mouse's reset nor the keyboard family's";
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_profile_data"), "3") << "the settings themselves were reset";
}

TEST(CtlWake, GoesThroughTheReceiverWhileTheMouseSleeps) {
  CtlHome home;
  // Even with the mouse off, the wake command exits 0 and its value is stored under profile 1.
  const auto result = home.Mouse("receiver-off", "wake 2");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("wake-up method 2 sent"));
  EXPECT_THAT(home.CommandLines(), ElementsAre(LogLine("OUT", "00 BB AA 99 88 09 FE 01")));
  EXPECT_EQ(home.Config(1, "wakeupmethod"), "2");
}

TEST(CtlButton, GuardGoesByFunctionNotByItsName) {
  CtlHome home;
  ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(home.Database().c_str(), &db), SQLITE_OK);
  // Macro 1 is given the name "Left button", so only its name ties it to a click.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, loop_type, name) "
                             "VALUES (1, 1, 0, 0, 0, 'Left button')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // The right button plays a macro that is merely called "Left button": it does not click.
  ASSERT_EQ(home.Mouse("cable", "button assign 209 macro 1").status, 0);
  // Drops the lines sent by the macro assignment, so the check below sees only the refused
  // command.
  home.ClearLog();
  const auto refused = home.Mouse("cable", "button assign 208 key A");
  // Exit 3 is the guard's refusal, since 208 is still the only button with a real left click.
  EXPECT_EQ(refused.status, 3) << refused.output;
  EXPECT_THAT(home.CommandLines(), IsEmpty());
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_mousekey_macro_data WHERE key_code = 208"), "0");
}

TEST(CtlBadInput, FunctionValuesOutsideThirtyTwoBitsAreRefused) {
  CtlHome home;
  ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);
  // 4294967504 is 208 plus 2^32: narrowed it would store the left click.
  for (const char* args : {"button assign 209 mouse 4294967504", "button assign 209 media 4294967530",
                           "button assign 209 shortcut 4294967298", "button assign 209 mouse -4294967088",
                           "button assign 209 macro 4294967297", "button assign 209 key 4294967300"}) {
    // Each value is a valid one plus or minus 2^32: 4294967530 is 234 + 2^32, 4294967298 is 2 +
    // 2^32, -4294967088 is 208 - 2^32, 4294967297 is 1 + 2^32 and 4294967300 is 4 + 2^32.
    const auto result = home.Mouse("cable", args);
    EXPECT_EQ(result.status, 1) << args << "\n" << result.output;
  }
  // Refused before any step, so nothing was sent and no button row was written.
  EXPECT_THAT(home.CommandLines(), IsEmpty());
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_mousekey_macro_data"), "0");
}

}  // namespace
}  // namespace corvid
