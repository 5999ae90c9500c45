// corvidctl's macro and exchange-file commands end to end, against the virtual mouse: a macro
// built, bound and sent; a profile moved to a fresh user; and what bad input leaves behind.

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "ctl/CtlRun.h"

namespace corvid {
namespace {

using ::testing::HasSubstr;
using testing::CtlHome;
using testing::LogLine;

// The macro's download: profile 1 with loop type 0x10, button 209, 3 plays, 2 events: A down
// (key code 04) with 50 ms (5 units of 10 ms), A up (04, release bit) with the shortest delay.
const std::string kFireBlock = "00 08 F0 11 D1 03 02 04 05 04 81";

// A path as one shell word: the data folder's name has blanks and parentheses.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Builds macro 1, Fire, in the home's database through four separate runs. A failed ASSERT here
// returns only from this helper, so the calling test carries on.
void BuildFire(const CtlHome& home) {
  for (const char* command : {"macro new Fire", "macro add-event 1 down A 50", "macro add-event 1 up A 0",
                              "macro playback 1 3 held"}) {
    const auto result = home.Run(std::string("--virtual-mouse ") + command);
    ASSERT_EQ(result.status, 0) << command << ": " << result.output;
  }
}

// Joins the column r of every row of the select with "|". A select with no rows gives an empty
// string.
std::string Rows(const CtlHome& home, const std::string& select) {
  return home.Query("SELECT group_concat(r, '|') FROM (" + select + ")").value_or("");
}

// One line per macro: name, play count, delay type, delay time and loop type.
std::string MacroRows(const CtlHome& home) {
  return Rows(home, "SELECT name || ' ' || play_times || ' ' || delay_type || ' ' || delay_time || ' ' || loop_type AS r "
                    "FROM t_macro_data ORDER BY macro_id");
}
// One line per event: index, type, key text, value and delay.
std::string EventRows(const CtlHome& home) {
  return Rows(home, "SELECT record_index || ' ' || type || ' ' || desc || ' ' || value || ' ' || delay_time AS r "
                    "FROM t_macrorecord ORDER BY macro_id, record_index");
}
// The bound macro's name comes from a subquery, so rows compare equal across databases where the
// same macro has different ids.
std::string ButtonRows(const CtlHome& home) {
  return Rows(home, "SELECT key_code || ' ' || macro_type || ' ' || macro_desc || ' ' || "
                    "(SELECT name FROM t_macro_data WHERE macro_id = macro_value) AS r "
                    "FROM t_mousekey_macro_data WHERE profile = 1 ORDER BY key_code");
}

// Fire is stored as 3 plays, delay type 1 and loop 16. Its down and up events have types 2 and 3,
// each with value 65 for A. Binding it to button 209 by cable sends six commands, the first being
// the macro's download.
TEST(CtlMacro, BuiltBoundAndSent) {
  CtlHome home;
  BuildFire(home);
  EXPECT_EQ(MacroRows(home), "Fire 3 1 0 16");
  EXPECT_EQ(EventRows(home), "0 2 A 65 50|1 3 A 65 0");

  const auto assigned = home.Mouse("cable", "macro assign 209 1");
  EXPECT_EQ(assigned.status, 0) << assigned.output;
  const auto lines = home.CommandLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], LogLine("OUT", kFireBlock));
  EXPECT_EQ(ButtonRows(home), "209 3 Fire Fire");

  const auto show = home.Run("macro show 1");
  EXPECT_THAT(show.output, HasSubstr("play 3 times, delays recorded, loop held\n0  down  A  50 ms\n1  up  A  0 ms\n"));
  EXPECT_THAT(home.Run("macro").output, HasSubstr("1  Fire  (2 events)\n"));
}

// The exporting home has two macros but binds only Fire. The importing home already uses id 1, so
// Fire arrives as macro 2 and the buttons are rebound to that new id.
TEST(CtlMacro, AProfileMovesToAFreshUserWithItsMacros) {
  CtlHome from;
  BuildFire(from);
  ASSERT_EQ(from.Run("--virtual-mouse macro new Other").status, 0);  // takes no part: not bound
  ASSERT_EQ(from.Mouse("cable", "macro assign 212 1").status, 0);
  // The file name holds non-ASCII bytes and a blank, which is why it is quoted as one shell word.
  const std::string file = Quoted(from.Database().parent_path() / "\xE5\xAF\xBC\xE5\x87\xBA profile.xml");
  const auto exported = from.Run("--virtual-mouse profile export " + file);
  ASSERT_EQ(exported.status, 0) << exported.output;

  CtlHome to;
  ASSERT_EQ(to.Run("--virtual-mouse macro new Occupied").status, 0);  // id 1 is taken there
  const auto imported = to.Mouse("cable", "profile import " + file);
  EXPECT_EQ(imported.status, 0) << imported.output;
  EXPECT_THAT(imported.output, HasSubstr("macro 2: Fire\n"));
  EXPECT_EQ(ButtonRows(to), ButtonRows(from)) << "bound to the new id of the same macro";
  EXPECT_EQ(to.Query("SELECT COUNT(*) FROM t_macrorecord WHERE macro_id = 2"), "2");
  EXPECT_EQ(to.Query("SELECT name || ' ' || play_times || ' ' || loop_type FROM t_macro_data WHERE macro_id = 2"),
            "Fire 3 16");
  // substr(0, 12) keeps "00 08 F0 11 " and substr(14) drops "D1", so the expected download carries
  // D4, button 212.
  EXPECT_EQ(to.CommandLines().at(0), LogLine("OUT", kFireBlock.substr(0, 12) + "D4" + kFireBlock.substr(14)))
      << "the imported macro reaches the mouse on button 212";
}

// Importing an exported macro adds a second copy with a new id, 2, and its own two events.
// Deleting that copy also removes its event rows, leaving only the original's two.
TEST(CtlMacro, MacroFilesRoundTrip) {
  CtlHome home;
  BuildFire(home);
  const std::string file = Quoted(home.Database().parent_path() / "fire.xml");
  ASSERT_EQ(home.Run("macro export 1 " + file).status, 0);
  const auto imported = home.Run("macro import " + file);
  EXPECT_EQ(imported.status, 0) << imported.output;
  EXPECT_EQ(MacroRows(home), "Fire 3 1 0 16|Fire 3 1 0 16");
  EXPECT_EQ(home.Query("SELECT COUNT(*) FROM t_macrorecord WHERE macro_id = 2"), "2");
  EXPECT_EQ(home.Run("macro rename 2 Fire2").status, 0);
  EXPECT_EQ(home.Run("macro delete 2").status, 0);
  EXPECT_EQ(MacroRows(home), "Fire 3 1 0 16");
  EXPECT_EQ(home.Query("SELECT COUNT(*) FROM t_macrorecord"), "2");
}

// Argument errors exit 1 and file errors exit 4, each with its message, and the database file must
// stay identical byte for byte.
TEST(CtlMacro, BadInputChangesNothing) {
  CtlHome home;
  BuildFire(home);
  const auto dir = home.Database().parent_path();
  { std::ofstream(dir / "broken.xml") << "<?xml version=\"1.0\"?><profile><keyitems>"; }
  { std::ofstream(dir / "control.xml") << "<profile><macroinfo name=\"a&#27;[2J\" macro_id=\"9\"/></profile>"; }
  // One case per bad input: the arguments, the exit status expected, and text the output must
  // contain.
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"macro add-event 1 sideways A 0", 1, "down or up"},
      {"macro add-event 1 down NoSuchKey 0", 1, "KEY"},
      {"macro add-event 1 down A 31001", 1, "DELAY"},
      {"macro playback 1 100 once", 1, "TIMES"},
      {"macro playback 1 5 forever", 1, "LOOP"},
      {"macro new ''", 1, "cannot be empty"},
      {"macro rename 1 ''", 1, "cannot be empty"},
      {"macro show 9", 1, "no macro 9"},
      {"macro delete 0", 1, "ID"},
      {"macro export 9 " + Quoted(dir / "x.xml"), 1, "no macro 9"},
      {"macro export 1 /proc/corvid.xml", 4, "could not be saved"},
      {"profile export /proc/corvid.xml", 4, "could not be saved"},
      {"profile import " + Quoted(dir / "missing.xml"), 4, "no such file"},
      {"profile import " + Quoted(dir / "broken.xml"), 4, "not an exchange file"},
      {"macro import " + Quoted(dir / "control.xml"), 4, "not an exchange file"},
      {"profile import " + Quoted(dir / "control.xml"), 4, "control characters"},
  };
  // The database is read once before any bad input, so every case is compared with the same bytes.
  const std::string before = testing::ReadBytes(home.Database());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto result = home.Run("--virtual-mouse " + c.args);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.says));
    EXPECT_TRUE(testing::ReadBytes(home.Database()) == before) << "the database changed";
  }
}

}  // namespace
}  // namespace corvid
