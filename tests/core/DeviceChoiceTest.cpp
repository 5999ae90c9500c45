/*
 * Checks ChooseDevice on a started cable session. For each choice it looks at the tab family
 * returned, whether a selection was posted, the stored selected type and how many SelectDevice
 * task starts the front end heard of.
 */
#include "core/DeviceChoice.h"

#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "catalogue/DeviceModeEntry.h"

namespace corvid {
namespace {

using emulator::VirtualArrangement;
using testing::SessionFixture;

using DeviceChoiceTest = SessionFixture;

// Counts the TaskStarted events whose code equals the SelectDevice task, so a test can tell
// whether a choice made the worker run a selection.
size_t SelectionsStarted(const testing::RecordingFrontEnd& front_end) {
  size_t n = 0;
  for (const auto& started : front_end.All<TaskStarted>()) n += started.code == ToInt(WorkerTask::SelectDevice);
  return n;
}

TEST_F(DeviceChoiceTest, PressingTheCurrentMouseShowsItsTabsWithoutSelectingItAgain) {
  Start(VirtualArrangement::kCable);
  ASSERT_EQ(session_->Devices().CurrentDeviceType(), kFirstMouseDeviceType);
  const DeviceChoice choice = ChooseDevice(*session_, kFirstMouseDeviceType);
  EXPECT_EQ(choice.family, TabFamily::kMouse);
  EXPECT_FALSE(choice.selection_posted);
  EXPECT_EQ(SelectionsStarted(front_end_), 0u);
}

TEST_F(DeviceChoiceTest, AnotherModelBecomesTheSelectorsModelAndIsSelected) {
  Start(VirtualArrangement::kCable);
  const struct {
    int32_t type;
    TabFamily family;
  } cases[] = {{kLastKeyboardDeviceType, TabFamily::kKeyboard}, {kFirstMouseDeviceType + 5, TabFamily::kMouse}};
  for (const auto& c : cases) {
    // Clearing before each case keeps the count of each case to its own selection.
    front_end_.Clear();
    const DeviceChoice choice = ChooseDevice(*session_, c.type);
    EXPECT_EQ(choice.family, c.family) << c.type;
    EXPECT_TRUE(choice.selection_posted) << c.type;
    EXPECT_EQ(session_->State().selected_device_type, c.type);
    EXPECT_EQ(SelectionsStarted(front_end_), 1u) << "the waiting session ran task 4 for " << c.type;
  }
}

TEST_F(DeviceChoiceTest, APressBesideEveryEntryChangesNothing) {
  Start(VirtualArrangement::kCable);
  const int32_t before = session_->State().selected_device_type;
  // Type 0 matches no entry, so the choice gives no family, keeps the stored type and raises no
  // front-end event at all.
  const DeviceChoice choice = ChooseDevice(*session_, 0);
  EXPECT_EQ(choice.family, TabFamily::kNone);
  EXPECT_FALSE(choice.selection_posted);
  EXPECT_EQ(session_->State().selected_device_type, before);
  EXPECT_TRUE(front_end_.Events().empty());
}

}  // namespace
}  // namespace corvid
