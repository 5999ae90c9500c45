// The page commands around the exchange files: selection checks, the file dialog, and the
// message each failure shows.

#include "macros/ExchangeCommands.h"

#include <gtest/gtest.h>

#include "platform/filechooser/FileChooser.h"
#include "store/StoreTestSupport.h"

namespace corvid::testing {
namespace {

// These are the button codes passed to ImportProfile. Code 209 is the one given a macro assignment
// below.
constexpr int32_t kButtons[] = {208, 209, 210, 211, 212, 213, 214};

class ExchangeCommandsTest : public StoreTest {
 protected:
  // Builds a wide path to a file in the test's directory, for the chooser to return.
  std::wstring Path(const std::string& name) const { return Utf8ToWide((dir_ / name).string()); }
};

// A profile or macro of 0 counts as nothing selected. Each command returns its own message text
// (158 for a profile, 540 for a macro) with caption 541, and never opens the chooser.
TEST_F(ExchangeCommandsTest, NothingSelectedAsksForASelectionFirst) {
  FixedPathChooser chooser(Path("x.xml"));
  const ExchangeOutcome profile = ExportProfile(store_, chooser, 0, L"");
  EXPECT_FALSE(profile.done);
  EXPECT_EQ(profile.message_text, 158);
  EXPECT_EQ(profile.message_caption, 541);
  const ExchangeOutcome macro = ExportMacro(store_, chooser, 0);
  EXPECT_EQ(macro.message_text, 540);
  EXPECT_EQ(macro.message_caption, 541);
  EXPECT_TRUE(chooser.asked().empty()) << "no dialog without a selection";
}

// An empty path stands for a cancelled dialog: none of the four commands is done, and none shows a
// message. The chooser records each request: exports ask to save, imports to open, each with its
// own filter name.
TEST_F(ExchangeCommandsTest, ACancelledDialogDoesNothing) {
  FixedPathChooser cancel(L"");
  const int32_t macro = store_.AddMacro(L"m");
  for (const ExchangeOutcome& o : {ExportProfile(store_, cancel, 1, L"p"), ImportProfile(store_, cancel, 1, kButtons),
                                   ExportMacro(store_, cancel, macro), ImportMacro(store_, cancel)}) {
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.message_text, 0);
  }
  ASSERT_EQ(cancel.asked().size(), 4u);
  EXPECT_TRUE(cancel.asked()[0].save);
  EXPECT_EQ(cancel.asked()[0].filter_name, L"Profile (*.xml)");
  EXPECT_FALSE(cancel.asked()[1].save);
  EXPECT_EQ(cancel.asked()[2].filter_name, L"Macro (*.xml)");
  EXPECT_EQ(cancel.asked()[3].filter_name, L"Macros (*.xml)");
  EXPECT_EQ(cancel.asked()[3].pattern, L"*.xml");
}

// Writing under /proc fails, and both exports show 372. A truncated XML file fails both imports
// with 373. A path that does not exist is treated like a cancel, with no message.
TEST_F(ExchangeCommandsTest, FailuresAreShownNeverPassedOffAsSuccess) {
  const int32_t macro = store_.AddMacro(L"m");
  FixedPathChooser unwritable(L"/proc/corvid-test.xml");
  EXPECT_EQ(ExportProfile(store_, unwritable, 1, L"p").message_text, 372);
  EXPECT_EQ(ExportMacro(store_, unwritable, macro).message_text, 372);

  dir_.Write("broken.xml", "<profile>");
  FixedPathChooser broken(Path("broken.xml"));
  EXPECT_EQ(ImportProfile(store_, broken, 1, kButtons).message_text, 373);
  EXPECT_EQ(ImportMacro(store_, broken).message_text, 373);
  FixedPathChooser gone(Path("gone.xml"));
  EXPECT_EQ(ImportMacro(store_, gone).message_text, 0) << "a file that is not there was never chosen";
}

// Exports a profile whose button 209 runs macro Fire, and the macro itself. Importing the profile
// reports assignments to send and no macros; importing the macro reports the macro and no
// assignments.
TEST_F(ExchangeCommandsTest, AnImportSaysWhatThePagesShowNext) {
  const int32_t macro = store_.AddMacro(L"Fire");
  store_.SetMouseKeyAssignment({.profile = 1, .key_code = 209, .macro_type = 3, .macro_value = macro, .macro_desc = L"Fire"});
  FixedPathChooser file(Path("p.xml"));
  ASSERT_TRUE(ExportProfile(store_, file, 1, L"Profile 1").done);
  FixedPathChooser macro_file(Path("m.xml"));
  ASSERT_TRUE(ExportMacro(store_, macro_file, macro).done);

  const ExchangeOutcome profile = ImportProfile(store_, file, 1, kButtons);
  EXPECT_TRUE(profile.done);
  EXPECT_TRUE(profile.macros.empty());
  EXPECT_TRUE(profile.send_assignments);

  const ExchangeOutcome imported = ImportMacro(store_, macro_file);
  EXPECT_TRUE(imported.done);
  ASSERT_EQ(imported.macros.size(), 1u);
  EXPECT_EQ(imported.macros[0].name, L"Fire");
  EXPECT_FALSE(imported.send_assignments);
}

}  // namespace
}  // namespace corvid::testing
