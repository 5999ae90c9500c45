// Profile and macro exchange files: the exact text written, round trips on this and another
// installation, the id mapping, and files that must change nothing at all.

#include "macros/ExchangeFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "macros/MacroEditor.h"
#include "store/StoreTestSupport.h"

namespace corvid::testing {
namespace {

// Drives the exchange functions against the StoreTest database and checks their results. Builders
// are compared with the exact XML text expected. Exports are written to files and imported again,
// either into the same store or into an OtherInstallation with its own folder and database, and
// the rows that result are read back through RawDb or through the events the editor loads.
// FillProfile seeds profile 1 before most tests. kButtons is the button list every profile import
// receives, so a key item whose key_code is not in it is dropped. The hostile and non-file cases
// snapshot the database file's bytes before importing and compare them afterwards.
constexpr int32_t kButtons[] = {208, 209, 210, 211, 212, 213, 214};
// The literal is split after the first escape because a hex escape keeps taking hex digits and
// would otherwise swallow the letters that follow. The string holds an embedded zero, so it is
// later built with sizeof kBinary - 1 as an explicit length, which keeps every byte except the
// terminating null.
constexpr char kBinary[] = "\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE\x89PNG";
// The declaration ends with CRLF, while every body line in the expected texts ends with LF alone.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Paths here are built from UTF-8 bytes, including the non-ASCII export target, so string() hands
// those bytes to Utf8ToWide to get the wide form the exchange functions take.
std::wstring W(const std::filesystem::path& p) { return Utf8ToWide(p.string()); }

// Each (vk, delay) pair becomes a press (type 2) that carries the delay and a release (type 3)
// with delay 0. Both get the one-character desc whose code is vk, and record_index runs on from
// the vector's size. Example: {{65, 50}, {66, 0}} gives indexes 0 to 3, descs A, A, B, B and
// delays 50, 0, 0, 0.
std::vector<MacroEventRecord> Keys(std::initializer_list<std::pair<int32_t, int32_t>> presses) {
  std::vector<MacroEventRecord> events;
  for (const auto& [vk, delay] : presses) {
    const std::wstring name(1, static_cast<wchar_t>(vk));
    events.push_back({.type = 2, .record_index = static_cast<int32_t>(events.size()), .value = vk, .delay_time = delay, .desc = name});
    events.push_back({.type = 3, .record_index = static_cast<int32_t>(events.size()), .value = vk, .delay_time = 0, .desc = name});
  }
  return events;
}

// This builds a profile-1 row with macro_type 3, the type whose macro_value holds a macro id that
// a profile import remaps.
KeyAssignmentRecord MacroButton(int32_t button, int32_t macro, const std::wstring& name) {
  return {.profile = 1, .key_code = button, .macro_type = 3, .macro_value = macro, .macro_desc = name};
}

// A second installation: its own data folder and database.
class OtherInstallation {
 public:
  // The database lives in the db subfolder, where AFailedInsertRollsTheWholeImportBack later opens
  // it raw. A failed open is recorded as a failure, but construction continues.
  OtherInstallation() {
    std::filesystem::create_directories(dir.path() / "db");
    EXPECT_TRUE(store.OpenDeviceDatabase(W(dir.path()) + L"/", kDatabaseProductName));
  }
  // dir is declared before store, so it is constructed first and destroyed after the store.
  TempDir dir;
  SettingsStore store;
};

class ExchangeTest : public StoreTest {
 protected:
  // Two macros, one bound to two buttons, a key and a mouse function.
  void FillProfile() {
    // link_count 3 is set so that AnotherInstallationGetsTheMacrosUnderNewIds can show it is not
    // carried over; it arrives as 0. The other settings do arrive.
    fire_ = store_.AddMacroWithSettings({.name = L"Fire \u5B8F", .link_count = 3, .play_times = 5, .delay_type = 3, .delay_time = 40, .loop_type = 16});
    ASSERT_TRUE(store_.ReplaceMacroEvents(fire_, Keys({{65, 50}, {66, 0}})));
    jump_ = store_.AddMacro(L"Jump");
    ASSERT_TRUE(store_.ReplaceMacroEvents(jump_, Keys({{32, 10}})));
    // Buttons 209 and 212 both name fire_, so an import must create that macro only once.
    store_.SetMouseKeyAssignment(MacroButton(209, fire_, L"Fire \u5B8F"));
    // A non-macro row whose layout_desc contains characters that must be escaped in XML; the round
    // trip must restore them exactly.
    store_.SetMouseKeyAssignment({.profile = 1, .key_code = 210, .layout_value = 5, .layout_desc = L"x<&\">", .macro_type = 2, .macro_value = 9, .macro_desc = L"F"});
    store_.SetMouseKeyAssignment(MacroButton(211, jump_, L"Jump"));
    store_.SetMouseKeyAssignment(MacroButton(212, fire_, L"Fire \u5B8F"));
  }

  // The raw bytes of the whole database file, so any write at all can be detected.
  std::string DbBytes() const { return ReadBytes(DbFile()); }
  std::filesystem::path File(const std::string& name, const std::string& text) const { return dir_.Write(name, text); }

  // Both ids stay 0 until FillProfile sets them.
  int32_t fire_ = 0, jump_ = 0;
};

TEST_F(ExchangeTest, ProfileFileTextIsWrittenExactly) {
  const int32_t m = store_.AddMacroWithSettings({.name = L"M&1", .play_times = 2, .delay_type = 3, .delay_time = 25, .loop_type = 32});
  ASSERT_TRUE(store_.ReplaceMacroEvents(m, Keys({{65, 50}})));
  store_.SetMouseKeyAssignment(MacroButton(209, m, L"M&1"));
  // Key items come before the macros, attributes appear in a fixed order, absent fields are
  // written as 0 or empty, & becomes &amp;, and macro_id carries the local id that macro_value
  // refers to.
  const std::string expected = kDecl +
      "<profile>\n"
      "\t<profileinfo name=\"Profile 1\" />\n"
      "\t<keyitems>\n"
      "\t\t<item fn_layer=\"0\" key_code=\"209\" layout_value=\"0\" layout_desc=\"\" macro_type=\"3\" macro_value=\"" +
      std::to_string(m) + "\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"M&amp;1\" />\n"
      "\t</keyitems>\n"
      "\t<macroinfo name=\"M&amp;1\" macro_id=\"" + std::to_string(m) + "\" times=\"2\" type=\"3\" looptype=\"32\" delaytime=\"25\">\n"
      "\t\t<macroitems>\n"
      "\t\t\t<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"50\" />\n"
      "\t\t\t<item desc=\"A\" type=\"3\" value=\"65\" delay_time=\"0\" />\n"
      "\t\t</macroitems>\n"
      "\t</macroinfo>\n"
      "</profile>\n";
  EXPECT_EQ(BuildProfileExchange(store_, 1, L"Profile 1"), expected);
}

TEST_F(ExchangeTest, MacroFileTextIsWrittenExactly) {
  const int32_t m = store_.AddMacroWithSettings({.name = L"\u5B8F 1", .play_times = 4, .delay_type = 2, .delay_time = 10});
  ASSERT_TRUE(store_.ReplaceMacroEvents(m, Keys({{66, 7}})));
  // Unlike the profile form, a macro file has no macro_id, and each of its items gains looptype.
  // The wide name is written as UTF-8 bytes.
  const std::string expected = kDecl +
      "<macro>\n"
      "\t<macroinfo name=\"\xE5\xAE\x8F 1\" times=\"4\" type=\"2\" looptype=\"0\" delaytime=\"10\">\n"
      "\t\t<macroitems>\n"
      "\t\t\t<item desc=\"B\" type=\"2\" looptype=\"0\" value=\"66\" delay_time=\"7\" />\n"
      "\t\t\t<item desc=\"B\" type=\"3\" looptype=\"0\" value=\"66\" delay_time=\"0\" />\n"
      "\t\t</macroitems>\n"
      "\t</macroinfo>\n"
      "</macro>\n";
  EXPECT_EQ(BuildMacroExchange(store_, m), expected);
  // An unknown id builds empty text. Exporting it fails without creating the target file.
  EXPECT_EQ(BuildMacroExchange(store_, 999), "");
  EXPECT_FALSE(ExportMacroFile(store_, 999, W(dir_ / "none.xml")));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.xml"));
}

TEST_F(ExchangeTest, ReimportOnTheSameInstallationCreatesNothing) {
  FillProfile();
  const auto file = dir_ / "profile.xml";
  ASSERT_TRUE(ExportProfileFile(store_, 1, L"Profile 1", W(file)));
  RawDb raw(DbFile());
  // This snapshot is taken after the export and before the import, so it holds exactly the rows
  // the import is about to replace.
  const Rows before = raw.Query("SELECT * FROM t_mousekey_macro_data ORDER BY key_code");

  // Names and ids in the file match the macros already stored, so they are reused. All four key
  // items are still written again.
  const ImportResult result = ImportProfileFile(store_, W(file), 1, kButtons);
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(result.macros.empty()) << "same names and ids: no new macros";
  EXPECT_EQ(result.assignments, 4);
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macro_data"), "2");
  Rows after = raw.Query("SELECT * FROM t_mousekey_macro_data ORDER BY key_code");
  // before is const, so it is cast to blank its key_id column along with after's. The rows get new
  // key_ids when they are replaced, so only the other columns are compared.
  for (auto* rows : {const_cast<Rows*>(&before), &after})
    for (auto& row : *rows) row[0] = "";  // key_id: rows are replaced
  EXPECT_EQ(after, before);
}

TEST_F(ExchangeTest, AnotherInstallationGetsTheMacrosUnderNewIds) {
  FillProfile();
  const auto file = dir_ / "profile.xml";
  ASSERT_TRUE(ExportProfileFile(store_, 1, L"Profile 1", W(file)));

  OtherInstallation other;
  // occupied takes the id that fire_ has in the source store, so keeping the file's ids would
  // collide here.
  const int32_t occupied = other.store.AddMacro(L"already here");  // takes id 1, as fire_ has here
  // A profile-2 row on a button the file does not mention; the import must leave it in place.
  other.store.SetMouseKeyAssignment({.profile = 2, .key_code = 213, .macro_type = 5, .macro_value = 208});
  const ImportResult result = ImportProfileFile(other.store, W(file), 2, kButtons);
  ASSERT_TRUE(result.ok());
  // Macros are created in the order the file lists them: Fire first, then Jump.
  ASSERT_EQ(result.macros.size(), 2u) << "the macro bound to two buttons is created once";
  EXPECT_EQ(result.macros[0].name, L"Fire \u5B8F");
  EXPECT_NE(result.macros[0].macro_id, occupied);

  std::vector<KeyAssignmentRecord> keys;
  // LoadMouseKeyAssignments returns the row count, which is 5 here: the file's four rows plus the
  // untouched row for 213.
  ASSERT_EQ(other.store.LoadMouseKeyAssignments(2, keys), 5) << "the file's four and the untouched 213";
  std::map<int32_t, KeyAssignmentRecord> by_button;
  for (const auto& k : keys) by_button[k.key_code] = k;
  EXPECT_EQ(by_button[209].macro_value, result.macros[0].macro_id);
  EXPECT_EQ(by_button[212].macro_value, result.macros[0].macro_id);
  EXPECT_EQ(by_button[211].macro_value, result.macros[1].macro_id);
  EXPECT_EQ(by_button[210].layout_desc, L"x<&\">");
  EXPECT_EQ(by_button[213].macro_value, 208);

  MacroRecord fire;
  ASSERT_TRUE(other.store.GetMacro(result.macros[0].macro_id, fire));
  EXPECT_EQ(fire.play_times, 5);
  EXPECT_EQ(fire.delay_type, 3);
  EXPECT_EQ(fire.delay_time, 40);
  EXPECT_EQ(fire.loop_type, 16);
  // link_count is not carried by the file, so the new macro starts at 0.
  EXPECT_EQ(fire.link_count, 0);
  const auto events = LoadMacroIntoEditor(other.store, fire.macro_id).events;
  const auto original = LoadMacroIntoEditor(store_, fire_).events;
  // Events are compared in the form the editor loads them, so record indexes and settings are
  // compared as the page shows them.
  EXPECT_EQ(events, original);
}

TEST_F(ExchangeTest, MacroFilesRoundTripUnderTheirOwnName) {
  FillProfile();
  const auto file = dir_ / "fire.xml";
  ASSERT_TRUE(ExportMacroFile(store_, fire_, W(file)));
  // Importing into the same store is expected to succeed and give one macro whose events equal
  // fire_'s, even though a macro of that name already exists.
  const ImportResult result = ImportMacroFile(store_, W(file));
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result.macros.size(), 1u);
  EXPECT_EQ(result.macros[0].name, L"Fire \u5B8F") << "kept even though the name exists";
  EXPECT_EQ(LoadMacroIntoEditor(store_, result.macros[0].macro_id).events, LoadMacroIntoEditor(store_, fire_).events);
}

TEST_F(ExchangeTest, MissingAttributesAndExtraMacrosFollowTheFormat) {
  const auto file = File("two.xml", kDecl +
      "<macro><macroinfo name=\"first\" times=\"2\"><macroitems><item desc=\"A\" type=\"2\" value=\"65\" />"
      "</macroitems></macroinfo><macroinfo name=\"second\" /></macro>");
  const ImportResult result = ImportMacroFile(store_, W(file));
  ASSERT_TRUE(result.ok());
  // The macro form takes only the first macroinfo; second is ignored without failing the import.
  ASSERT_EQ(result.macros.size(), 1u) << "only the first macro of a macro file";
  const MacroEditorContent content = LoadMacroIntoEditor(store_, result.macros[0].macro_id);
  ASSERT_EQ(content.events.size(), 1u);
  EXPECT_EQ(content.events[0].delay, 0) << "no delay_time: 0";
  MacroRecord macro;
  ASSERT_TRUE(store_.GetMacro(result.macros[0].macro_id, macro));
  // The missing type is read as 0, which is then raised to delay type 1. times="2" needs no clamp.
  EXPECT_EQ(macro.delay_type, 1) << "a missing type reads as 0, held to the first option";
}

TEST_F(ExchangeTest, OddValuesAreHeldToWhatTheEditorProduces) {
  const int32_t kept = store_.AddMacro(L"kept");
  const auto file = File("odd.xml", kDecl +
      "<profile><profileinfo name=\"p\"/><keyitems>"
      "<item fn_layer=\"7\" key_code=\"209\" macro_type=\"5\" macro_value=\"99999999999999999\" macro_desc=\"huge\"/>"
      "<item key_code=\"4\" macro_type=\"5\" macro_value=\"208\" macro_desc=\"not a button of this mouse\"/>"
      "<item key_code=\"210\" macro_type=\"3\" macro_value=\"77\" macro_desc=\"in no file, not here\"/>"
      "<item key_code=\"211\" macro_type=\"3\" macro_value=\"" + std::to_string(kept) + "\" macro_desc=\"here\"/>"
      "<item key_code=\"212\" macro_type=\"3\" macro_value=\"-3\" macro_desc=\"dup\"/>"
      "<unknown><item key_code=\"213\" macro_type=\"5\" macro_value=\"209\"/></unknown>"
      "</keyitems>"
      "<macroinfo name=\"dup\" macro_id=\"-3\" times=\"-50\" type=\"9\" looptype=\"17\" delaytime=\"-1\">"
      "<macroitems><item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"4000000000\"/></macroitems></macroinfo>"
      "<macroinfo name=\"dup\" macro_id=\"-3\" times=\"3\"/>"
      "<macroinfo name=\"dup\" macro_id=\"5\" times=\"99999999999\" type=\"3\" delaytime=\"99999\"/>"
      "</profile>");
  // Traced through the file. Button 209's fn_layer 7 is stored as 0, and its oversized macro_value
  // becomes 2147483647. Key 4 is not in kButtons and is dropped. Macro 77 is neither in the file
  // nor in the store, so button 210 is dropped. Button 211 keeps the existing local id kept.
  // Button 212 is mapped from -3 to the first macro created. The item inside unknown is ignored.
  const ImportResult result = ImportProfileFile(store_, W(file), 1, kButtons);
  ASSERT_TRUE(result.ok());
  // The first dup with id -3 gets times -50 raised to 1, type 9 read as 1, looptype 17 read as 0
  // and delaytime -1 raised to 0. Its event delay of 4000000000 is held to kMaxEventDelay. The
  // second macroinfo with -3 maps to that same macro. The entry with id 5 is a new macro whose
  // times 99999999999 becomes 99 and whose delaytime 99999 becomes kMaxEventDelay.
  ASSERT_EQ(result.macros.size(), 2u) << "the second macro with id -3 is the first again; the name may repeat";

  MacroRecord first, second;
  ASSERT_TRUE(store_.GetMacro(result.macros[0].macro_id, first));
  EXPECT_EQ(first.play_times, 1);
  EXPECT_EQ(first.delay_type, 1);
  EXPECT_EQ(first.loop_type, 0);
  EXPECT_EQ(first.delay_time, 0);
  EXPECT_EQ(LoadMacroIntoEditor(store_, first.macro_id).events.at(0).delay, kMaxEventDelay);
  ASSERT_TRUE(store_.GetMacro(result.macros[1].macro_id, second));
  EXPECT_EQ(second.play_times, 99);
  EXPECT_EQ(second.delay_time, kMaxEventDelay);

  RawDb raw(DbFile());
  EXPECT_EQ(raw.Query("SELECT key_code, fn_layer, macro_value FROM t_mousekey_macro_data ORDER BY key_code"),
            (Rows{{"209", "0", "2147483647"},
                  {"211", "0", std::to_string(kept)},
                  {"212", "0", std::to_string(first.macro_id)}}));
}

TEST_F(ExchangeTest, WithoutACurrentProfileOnlyTheMacrosArrive) {
  FillProfile();
  const auto file = dir_ / "p.xml";
  ASSERT_TRUE(ExportProfileFile(store_, 1, L"Profile 1", W(file)));
  OtherInstallation other;
  // Profile 0 means no current profile: the file's macros are created, but no key items are
  // written.
  const ImportResult result = ImportProfileFile(other.store, W(file), 0, kButtons);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.macros.size(), 2u);
  EXPECT_EQ(result.assignments, 0);
}

// Files that must leave the database exactly as it was, byte for byte.
TEST_F(ExchangeTest, HostileFilesChangeNothing) {
  FillProfile();
  std::string many_items, many_events, many_macros;
  // Each loop builds one more element than the reader accepts, so each of these cases is refused
  // with kOverLimit.
  for (int i = 0; i < 65; ++i) many_items += "<item key_code=\"209\" macro_type=\"5\" macro_value=\"208\"/>";
  for (int i = 0; i < 255; ++i) many_events += "<item desc=\"A\" type=\"2\" value=\"65\"/>";
  for (int i = 0; i < 65; ++i) many_macros += "<macroinfo name=\"m\" macro_id=\"" + std::to_string(100 + i) + "\"/>";
  std::string deep;
  // A million opening tags of 3 bytes each make 3,000,000 bytes, under 4 MiB (4,194,304), and none
  // of them is ever closed.
  for (int i = 0; i < 1000000; ++i) deep += "<a>";  // well under 4 MiB of opening tags
  deep = kDecl + "<profile><profileinfo/><keyitems>" + deep;
  std::string deep_closed = kDecl + "<profile><keyitems><item key_code=\"209\" macro_type=\"5\" macro_value=\"208\"/>";
  // Twenty nested x elements inside keyitems are well-formed, yet the case below expects
  // kMalformed, so the depth alone is refused.
  for (int i = 0; i < 20; ++i) deep_closed += "<x>";
  for (int i = 0; i < 20; ++i) deep_closed += "</x>";
  deep_closed += "</keyitems></profile>";
  std::string deepest = kDecl + "<profile>";
  // 500,000 × (3 + 4) bytes makes 3,500,000 bytes of balanced tags, which keeps the size check
  // from catching the case first.
  for (int i = 0; i < 500000; ++i) deepest += "<a>";  // 3.5 MB: just under the size limit
  for (int i = 0; i < 500000; ++i) deepest += "</a>";
  deepest += "</profile>";
  const std::string long_name(10000, 'n');

  struct Case {
    const char* what;
    std::string text;
    ExchangeReadStatus status;
  };
  const Case cases[] = {
      {"an empty file", "", ExchangeReadStatus::kMalformed},
      {"a binary file", std::string(kBinary, sizeof kBinary - 1), ExchangeReadStatus::kMalformed},
      {"not closed", kDecl + "<profile><keyitems>", ExchangeReadStatus::kMalformed},
      {"another root", kDecl + "<settings><macroinfo name=\"m\"/></settings>", ExchangeReadStatus::kMalformed},
      {"two roots", kDecl + "<profile/><profile/>", ExchangeReadStatus::kMalformed},
      {"deep nesting, unclosed", deep, ExchangeReadStatus::kMalformed},
      {"deep nesting, well-formed", deep_closed, ExchangeReadStatus::kMalformed},
      {"half a million levels", deepest, ExchangeReadStatus::kMalformed},
      {"65 key items", kDecl + "<profile><profileinfo/><keyitems>" + many_items + "</keyitems></profile>",
       ExchangeReadStatus::kOverLimit},
      {"255 events", kDecl + "<profile><macroinfo name=\"m\" macro_id=\"1\"><macroitems>" + many_events +
                         "</macroitems></macroinfo></profile>",
       ExchangeReadStatus::kOverLimit},
      {"65 macros", kDecl + "<profile>" + many_macros + "</profile>", ExchangeReadStatus::kOverLimit},
      {"a control character in a name", kDecl + "<profile><macroinfo name=\"a&#1;b\" macro_id=\"1\"/></profile>",
       ExchangeReadStatus::kBadText},
      {"an escape sequence in an event name",
       kDecl + "<profile><macroinfo name=\"m\" macro_id=\"1\"><macroitems><item desc=\"&#27;[2J\"/></macroitems></macroinfo></profile>",
       ExchangeReadStatus::kBadText},
      {"a line break in a key description",
       kDecl + "<profile><profileinfo/><keyitems><item key_code=\"209\" macro_desc=\"a&#10;b\"/></keyitems></profile>",
       ExchangeReadStatus::kBadText},
      {"a 10,000-character name", kDecl + "<profile><macroinfo name=\"" + long_name + "\" macro_id=\"1\"/></profile>",
       ExchangeReadStatus::kBadText},
  };
  // The snapshot is taken once. Each case is written to the same file name, run through both
  // importers, and compared with that one snapshot, so a single stray write in any case fails the
  // test.
  const std::string before = DbBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = File("hostile.xml", c.text);
    const ImportResult result = ImportProfileFile(store_, W(file), 1, kButtons);
    EXPECT_EQ(result.read, c.status);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.macros.empty());
    // None of these texts has a macro root, and some are not XML at all, so the macro importer
    // must refuse every one.
    const ImportResult as_macro = ImportMacroFile(store_, W(file));
    EXPECT_FALSE(as_macro.ok());
    EXPECT_TRUE(DbBytes() == before) << "the database changed";
  }
}

TEST_F(ExchangeTest, FilesThatAreNoFilesChangeNothing) {
  FillProfile();
  const auto huge = dir_ / "huge.xml";
  { std::ofstream(huge) << kDecl; }
  // resize_file extends the file with zeros that need not occupy disk space, giving a 100 MB file
  // cheaply.
  std::filesystem::resize_file(huge, 100u * 1024 * 1024);  // sparse: 100 MB without writing them
  const auto fifo = dir_ / "fifo.xml";
  // The FIFO has no writer, so opening it for reading in the usual blocking way would never
  // return.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // kMaxExchangeFileBytes spaces alone reach the limit, and the declaration and tags push the file
  // past it.
  const auto just_over = File("over.xml", kDecl + "<profile>" + std::string(kMaxExchangeFileBytes, ' ') + "</profile>");

  struct Case {
    std::filesystem::path path;
    ExchangeReadStatus status;
  };
  const Case cases[] = {
      {huge, ExchangeReadStatus::kTooLarge},
      {just_over, ExchangeReadStatus::kTooLarge},
      {dir_ / "missing.xml", ExchangeReadStatus::kMissing},
      {dir_.path(), ExchangeReadStatus::kUnreadable},
      {fifo, ExchangeReadStatus::kUnreadable},  // would block a reader forever
  };
  const std::string before = DbBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(ImportProfileFile(store_, W(c.path), 1, kButtons).read, c.status);
    EXPECT_EQ(ImportMacroFile(store_, W(c.path)).read, c.status);
  }
  EXPECT_TRUE(DbBytes() == before) << "the database changed";
}

TEST_F(ExchangeTest, AFailedInsertRollsTheWholeImportBack) {
  FillProfile();
  const auto file = dir_ / "p.xml";
  ASSERT_TRUE(ExportProfileFile(store_, 1, L"Profile 1", W(file)));
  OtherInstallation other;
  // The raw handle opens the other installation's database file directly, so a trigger can be
  // added behind the store's back.
  RawDb raw(other.dir.path() / "db" / kDatabaseFileName);
  // The second macro cannot be stored: the first, its events and no button row may remain.
  ASSERT_TRUE(raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_macro_data WHEN NEW.name = 'Jump' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const ImportResult result = ImportProfileFile(other.store, W(file), 1, kButtons);
  // The file itself read fine: read is kRead, and only stored reports the failure.
  EXPECT_EQ(result.read, ExchangeReadStatus::kRead);
  EXPECT_FALSE(result.stored);
  EXPECT_TRUE(result.macros.empty());
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macro_data"), "0");
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macrorecord"), "0");
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_mousekey_macro_data"), "0");
}

TEST_F(ExchangeTest, ExportsReplaceFilesWholeAndReportWhatCouldNotBeWritten) {
  FillProfile();
  const auto existing = File("existing.xml", "old content");
  ASSERT_TRUE(ExportProfileFile(store_, 1, L"Profile 1", W(existing)));
  // rfind with position 0 can only match at the start, so this checks that the file begins with
  // the declaration and none of the old content remains in front.
  EXPECT_EQ(ReadBytes(existing).rfind(kDecl, 0), 0u);
  EXPECT_EQ(ReadBytes(existing), BuildProfileExchange(store_, 1, L"Profile 1"));

  // The folder name and file name are both non-ASCII UTF-8, and the path goes through W like every
  // other.
  const auto non_ascii = dir_ / "\xE5\xAF\xBC\xE5\x87\xBA \xC3\xBC" / "\xE9\x85\x8D\xE7\xBD\xAE \xC3\xA9.xml";
  std::filesystem::create_directories(non_ascii.parent_path());
  ASSERT_TRUE(ExportMacroFile(store_, fire_, W(non_ascii)));
  EXPECT_TRUE(ImportMacroFile(store_, W(non_ascii)).ok());

  // Nobody may write here, root included; the file a failed export aimed at stays as it was.
  EXPECT_FALSE(ExportProfileFile(store_, 1, L"Profile 1", L"/proc/corvid-export.xml"));
  // The parent of this path is a regular file, so nothing can be created beneath it.
  const auto under_a_file = existing / "inner.xml";
  EXPECT_FALSE(ExportMacroFile(store_, fire_, W(under_a_file)));

  const auto read_only = dir_ / "read-only";
  std::filesystem::create_directories(read_only);
  const auto kept = File("read-only/kept.xml", "kept");
  chmod(read_only.c_str(), 0555);
  // Root passes permission checks, so the read-only folder is tested only when the test does not
  // run as root.
  if (geteuid() != 0) {
    EXPECT_FALSE(ExportProfileFile(store_, 1, L"Profile 1", W(kept)));
    EXPECT_EQ(ReadBytes(kept), "kept");
  }
  // Write permission is restored whether or not the non-fatal checks above failed.
  chmod(read_only.c_str(), 0755);
}

}  // namespace
}  // namespace corvid::testing
