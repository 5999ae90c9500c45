// The user operations against a waiting session: each stores first, then sends, and says how
// it went; a value out of range or an unknown id changes nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "core/ButtonOperations.h"
#include "core/PerformanceOperations.h"
#include "core/ProfileOperations.h"
#include "core/SettingsOperations.h"
#include "store/ConfigKeys.h"

namespace corvid {
namespace {

using emulator::VirtualArrangement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Line;
using testing::ScopedEnv;
using testing::SessionFixture;

using Operations = SessionFixture;

// Setting a level stores its value and makes it the selected index; the three operations send one
// report each, in call order.
TEST_F(Operations, DpiLevelsAreStoredThenSent) {
  Start(VirtualArrangement::kCable);
  EXPECT_EQ(SetDpiLevel(*session_, 2, 2400).status, OperationStatus::kDone);
  EXPECT_EQ(Config(1, L"dpi_group2_value"), L"2400");
  EXPECT_EQ(Config(1, kConfigDpiIndex), L"2");
  EXPECT_EQ(SetDpiColour(*session_, 4, 2).status, OperationStatus::kDone);
  // Colour option 2 is stored both as the option and as the RGB value 16711680, which is 0xFF0000,
  // and it reads back as the level's colour.
  EXPECT_EQ(Config(1, L"dpi_group4_rgb"), L"16711680");
  EXPECT_EQ(Config(1, L"dpi_color4_value"), L"2");
  EXPECT_EQ(SelectDpiLevel(*session_, 5).status, OperationStatus::kDone);
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 08 F9 02 02 17 00 00 FF"), Line("OUT", "00 08 F9 04 02 3F 00 00 FF"),
                                  Line("OUT", "00 08 F9 05 05 63 FF 80 00")));
  // Six levels are read back; level 5 was selected last, so level 2 no longer is.
  const std::vector<DpiLevelSetting> levels = ReadDpiLevels(*session_);
  ASSERT_EQ(levels.size(), 6u);
  EXPECT_EQ(levels[2].dpi, 2400);
  EXPECT_EQ(levels[4].colour, 0xFF0000u);
  EXPECT_TRUE(levels[5].selected);
  EXPECT_FALSE(levels[2].selected);
}

TEST_F(Operations, ValuesOutOfRangeChangeNothing) {
  Start(VirtualArrangement::kCable);
  // All cases are evaluated before any check. Together they must send nothing and leave profile
  // 1's stored index, level 1 value and report rate at their starting values.
  const struct {
    const char* what;
    OperationResult result;
  } cases[] = {
      {"level 6", SelectDpiLevel(*session_, 6)},
      {"level -1", SetDpiLevel(*session_, -1, 800)},
      {"dpi 150", SetDpiLevel(*session_, 1, 150)},
      {"dpi 10100", SetDpiLevel(*session_, 1, 10100)},
      {"colour 7", SetDpiColour(*session_, 1, 7)},
      {"rate 4", SetReportRate(*session_, 4)},
      {"wake-up method 3", SetWakeUpMethod(*session_, 3)},
      {"button 215", AssignButton(*session_, 215, {KeyFunctionType::MouseFunction, 208, {}})},
      {"shortcut 16", AssignButton(*session_, 212, {KeyFunctionType::Shortcut, 16, {}})},
      {"a type the page does not offer", AssignButton(*session_, 212, {KeyFunctionType::RunProgram, 1, {}})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.status, OperationStatus::kInvalid) << c.what;
  EXPECT_THAT(Sent(), IsEmpty());
  EXPECT_EQ(Config(1, kConfigDpiIndex), L"1");
  EXPECT_EQ(Config(1, L"dpi_group1_value"), L"1600");
  EXPECT_EQ(Config(1, kConfigReportRate), L"0");
  std::vector<KeyAssignmentRecord> rows;
  // The refused assignments wrote no key assignment row for profile 1.
  EXPECT_EQ(session_->Store().LoadMouseKeyAssignments(1, rows), 0);
}

TEST_F(Operations, ResultsSayWhetherTheMouseTookIt) {
  Start(VirtualArrangement::kReceiverOff);
  // The receiver is there, the mouse behind it is off: the task runs, nothing reaches it.
  const OperationResult off = SetReportRate(*session_, 3);
  EXPECT_EQ(off.status, OperationStatus::kNotDelivered);
  EXPECT_EQ(Config(1, kConfigReportRate), L"3") << "stored all the same";

  // With the receiver pulled and a rescan run, no device remains; the operation still stores 1 but
  // reports kNoDevice.
  mouse_->Pull(emulator::Identity::kReceiver);
  session_->RunTask(WorkerTask::Rescan);
  EXPECT_EQ(SetReportRate(*session_, 1).status, OperationStatus::kNoDevice);
  EXPECT_EQ(Config(1, kConfigReportRate), L"1");
}

TEST_F(Operations, AButtonGetsItsFunctionAndTheLeftClickIsKept) {
  Start(VirtualArrangement::kCable);
  // Button 208 holds the only left-click function, so reassigning it is refused with this message
  // and nothing is sent.
  const OperationResult refused = AssignButton(*session_, 208, {KeyFunctionType::KeyboardKey, 4, L"A"});
  EXPECT_EQ(refused.status, OperationStatus::kRefused);
  EXPECT_EQ(refused.text, L"At least one button must keep the left-click function.");
  // Macro id 99 does not exist, so the assignment gives kNotFound before anything is stored or
  // sent.
  EXPECT_EQ(AssignButton(*session_, 212, {KeyFunctionType::Macro, 99, {}}).status, OperationStatus::kNotFound);
  EXPECT_THAT(Sent(), IsEmpty());

  const OperationResult media = AssignButton(*session_, 212, {KeyFunctionType::MediaFunction, 234, {}});
  EXPECT_EQ(media.status, OperationStatus::kDone);
  // A successful assignment also selects the button, and the list shows the function text that the
  // result carried.
  EXPECT_EQ(session_->State().selected_button, 212);
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 08 F6 01 D4 EA")));
  const std::vector<ButtonEntry> buttons = ListButtons(*session_);
  ASSERT_EQ(buttons.size(), 7u);
  // Among the seven listed buttons, index 4 is key value 212.
  EXPECT_EQ(buttons[4].key_value, 212);
  EXPECT_EQ(buttons[4].function, media.text);
  EXPECT_FALSE(buttons[0].name.empty());
}

TEST_F(Operations, ActivatingAProfileSwitchesTheMouseOnlyForAStoredOne) {
  Start(VirtualArrangement::kReceiver);
  // Only three profiles exist, so 7 is refused before any report; activating 3 sends one report
  // and makes profile 3 current.
  EXPECT_EQ(ActivateProfile(*session_, 7).status, OperationStatus::kNotFound);
  EXPECT_THAT(Sent(), IsEmpty());
  EXPECT_EQ(ActivateProfile(*session_, 3).status, OperationStatus::kDone);
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 BB AA 99 88 09 F7 03")));
  const std::vector<ProfileEntry> profiles = ListProfiles(*session_);
  ASSERT_EQ(profiles.size(), 3u);
  EXPECT_TRUE(profiles[2].active);
  EXPECT_FALSE(profiles[0].active);
  EXPECT_EQ(profiles[0].name, L"Profile 1");
  EXPECT_EQ(session_->CurrentProfile(), 3);
}

TEST_F(Operations, TheWakeUpMethodGoesOutThroughTheReceiverOnly) {
  Start(VirtualArrangement::kCable);
  // On the cable the value is stored but not sent; after a restart on the receiver, the same
  // setting goes out.
  EXPECT_EQ(SetWakeUpMethod(*session_, 2).status, OperationStatus::kStoredOnly);
  EXPECT_EQ(Config(1, kConfigWakeupMethod), L"2");
  Start(VirtualArrangement::kReceiver);
  EXPECT_EQ(SetWakeUpMethod(*session_, 1).status, OperationStatus::kDone);
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 BB AA 99 88 09 FE 00")));
}

TEST_F(Operations, RestoringFactorySettingsStartsOverInTheDesktopsLanguage) {
  // A Chinese desktop locale is set while this object lives, so the restore takes its language
  // from it.
  ScopedEnv all("LC_ALL", "zh_CN.UTF-8");
  Start(VirtualArrangement::kCable);
  ASSERT_EQ(ActivateProfile(*session_, 2).status, OperationStatus::kDone);
  ASSERT_EQ(SetReportRate(*session_, 3).status, OperationStatus::kDone);
  ASSERT_EQ(Config(2, kConfigReportRate), L"3");
  // The restore must reset this non-default exit_mode to 0 in the settings file.
  session_->Env().Settings().WriteSettingString(L"exit_mode", L"2");
  mouse_->ClearReports();

  EXPECT_EQ(RestoreFactorySettings(*session_).status, OperationStatus::kDone);
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 08 FB")));
  EXPECT_EQ(session_->LanguageId(), kLanguageChinese);
  // A separate SettingsFile on the same path shows that the language and the exit mode were
  // written to the file.
  const SettingsFile settings(Utf8ToWide(SettingsFilePath().string()));
  EXPECT_EQ(settings.ReadLanguageId(), kLanguageChinese);
  EXPECT_EQ(settings.ReadSettingInt(L"exit_mode"), 0);
  EXPECT_EQ(session_->Store().GetActiveProfileId(), 1) << "the emptied database starts with its initial profiles";
  // Profile 2's rate is back to "0", and the layout is loaded again with its seven buttons.
  EXPECT_EQ(Config(2, kConfigReportRate), L"0");
  EXPECT_EQ(session_->Layout().buttons.size(), 7u);
}

TEST_F(Operations, TheWindowsOperationsReturnOnceQueued) {
  Open(VirtualArrangement::kCable, /*wait_for_tasks=*/false);
  // No worker runs here, so the device list is refreshed and the settings are opened directly; the
  // rate is stored at once, and its task waits in the queue.
  session_->Link().RefreshDeviceList();
  session_->OpenSettingsWithoutDevice();
  EXPECT_EQ(SetReportRate(*session_, 2).status, OperationStatus::kQueued);
  EXPECT_EQ(Config(1, kConfigReportRate), L"2");
  EXPECT_EQ(session_->Worker().PendingTasks(), 1u);
}

TEST_F(Operations, NothingIsSentWhatCouldNotBeStored) {
  Start(VirtualArrangement::kCable);
  // A fourth profile without configuration rows becomes the current one.
  const int32_t fourth = session_->Store().AddProfile({.name = L"Profile 4"});
  ASSERT_TRUE(session_->Store().SetActiveProfile(fourth));
  // Both the store's active profile and the session's current profile point at the new profile,
  // which has no rows.
  session_->State().current_profile = fourth;
  const OperationResult rate = SetReportRate(*session_, 3);
  EXPECT_EQ(rate.status, OperationStatus::kNotStored);
  // Storing fails for lack of rows, so the operation stops before it sends anything.
  EXPECT_EQ(rate.text, L"profile 4 has no configuration rows for this setting: nothing was stored or sent");
  EXPECT_EQ(SetDpiLevel(*session_, 2, 2400).status, OperationStatus::kNotStored);
  EXPECT_THAT(Sent(), IsEmpty()) << "125 Hz must not go out for the 1000 Hz asked for";

  // The database went away under the session (closed, as after a failed reopen).
  session_->State().current_profile = 1;
  // With the store closed, every operation listed must fail to store, send nothing and explain
  // why.
  session_->Store().Close();
  for (const OperationResult& result :
       {SetReportRate(*session_, 1), SelectDpiLevel(*session_, 1), SetWakeUpMethod(*session_, 2),
        ActivateProfile(*session_, 2), AssignButton(*session_, 212, {KeyFunctionType::MediaFunction, 234, {}})}) {
    EXPECT_EQ(result.status, OperationStatus::kNotStored);
    EXPECT_FALSE(result.text.empty());
  }
  EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(Operations, AMacroNamedLikeTheLeftClickDoesNotKeepIt) {
  Start(VirtualArrangement::kCable);
  // A macro whose name looks like the left click still counts as a macro, so button 208 keeps the
  // only left click and cannot be changed.
  const int32_t macro = session_->Store().AddMacro(L"Left button");
  ASSERT_EQ(AssignButton(*session_, 209, {KeyFunctionType::Macro, macro, {}}).status, OperationStatus::kDone);
  EXPECT_EQ(AssignButton(*session_, 208, {KeyFunctionType::KeyboardKey, 4, L"A"}).status, OperationStatus::kRefused);
  // A real second left click lets the first one go.
  ASSERT_EQ(AssignButton(*session_, 210, {KeyFunctionType::MouseFunction, 208, {}}).status, OperationStatus::kDone);
  EXPECT_EQ(AssignButton(*session_, 208, {KeyFunctionType::KeyboardKey, 4, L"A"}).status, OperationStatus::kDone);
}

TEST_F(Operations, TheWakeUpMethodReachesTheReceiverWhileTheMouseSleeps) {
  Start(VirtualArrangement::kReceiverOff);
  // With the mouse off, the wake-up setting still reaches the receiver; the emulated model then
  // holds wake_up_method 1 for the method 2 that was asked for.
  EXPECT_EQ(SetWakeUpMethod(*session_, 2).status, OperationStatus::kDone);
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 BB AA 99 88 09 FE 01")));
  EXPECT_EQ(mouse_->Model().wake_up_method, 1);
}

TEST_F(Operations, ARestoreSaysWhatCouldNotBeWritten) {
  Start(VirtualArrangement::kReceiverOff);
  // The settings file's name is taken by a folder.
  std::filesystem::remove(SettingsFilePath());
  std::filesystem::create_directories(SettingsFilePath());
  const OperationResult result = RestoreFactorySettings(*session_);
  // storage_problem reports the failed settings write, apart from the status, which reports
  // delivery.
  EXPECT_THAT(WideToUtf8(result.storage_problem), ::testing::HasSubstr("cannot write the settings file"));
  // No connection reaches the mouse: nothing at all goes out in its place.
  EXPECT_EQ(result.status, OperationStatus::kNotDelivered);
  EXPECT_EQ(result.sent.reports, 0);
  EXPECT_THAT(Sent(), IsEmpty());
}

TEST(LanguageChoice, TheWindowStoresTheFirstChoiceAndCorvidctlNothing) {
  const struct {
    const char* stored;  // file content; nullptr: no file
    int window;
    int command_line;
    const char* stored_after_window;
  } cases[] = {
      {nullptr, kLanguageEnglish, kLanguageEnglish, "LCID=1033\n"},
      {"LCID=2052\n", kLanguageChinese, kLanguageChinese, "LCID=2052\n"},
      {"LCID=\n", kLanguageEnglish, kLanguageEnglish, "LCID=1033\n"},
      {"LCID=7\n", kLanguageEnglish, kLanguageEnglish, "LCID=7\n"},  // no language of ours: left, not shown
      {"LCID=zh\n", kLanguageEnglish, kLanguageEnglish, "LCID=1033\n"},  // unreadable counts as none
  };
  // Each case uses a fresh temp dir with the given content, or no file. The command-line choice
  // must leave the file byte for byte as it was. The window's choice writes LCID=1033 where no
  // readable value is stored, and keeps a readable stored value as it stands.
  for (const auto& c : cases) {
    testing::TempDir dir;
    const auto file = dir.path() / "registry.ini";
    if (c.stored) dir.Write("registry.ini", c.stored);
    const SettingsFile settings(Utf8ToWide(file.string()));
    EXPECT_EQ(LanguageForCommandLine(settings, kLanguageEnglish), c.command_line) << (c.stored ? c.stored : "none");
    EXPECT_EQ(testing::ReadBytes(file), c.stored ? c.stored : "") << "corvidctl stores nothing";
    EXPECT_EQ(ChooseLanguageAtStart(settings, kLanguageEnglish), c.window) << (c.stored ? c.stored : "none");
    EXPECT_EQ(testing::ReadBytes(file), c.stored_after_window);
  }
  // A desktop in another language than the two offered gets English.
  testing::TempDir dir;
  const SettingsFile settings(Utf8ToWide((dir.path() / "registry.ini").string()));
  EXPECT_EQ(ChooseLanguageAtStart(settings, 1031), kLanguageEnglish);
}

}  // namespace
}  // namespace corvid
