/*
 * Checks which pages each worker event asks to reload and the order in which a set of reloads is
 * handed out. PagesToReload maps an event to a PageReloads set. InOrder then lists that set in a
 * fixed sequence, however the set was built. The first test covers each event kind, including
 * those that reload nothing. The second builds a set directly and checks its order, membership and
 * emptiness.
 */
#include "core/PageReloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvid {
namespace {

using P = PageReload;

// Status and defaults events depend on their two numbers: a mouse status reloads five pages. The
// keyboard family reloads the macro list below 200 and nothing from 200. Restoring defaults by
// cable, or on the mouse with mode none, reloads the same three pages. The other event kinds
// reload nothing.
TEST(PageReloads, EachEventReloadsItsPagesInOrder) {
  const struct {
    const char* what;
    WorkerEvent event;
    std::vector<PageReload> pages;
  } cases[] = {
      {"status of a mouse", StatusRefreshed{601, 0},
       {P::kMacroList, P::kProfileList, P::kMouseLightPage, P::kPerformancePage, P::kMusicSettings}},
      {"status of the keyboard family after a change of type 150", StatusRefreshed{600, 150}, {P::kMacroList}},
      {"status of the keyboard family after a change of type 200", StatusRefreshed{600, 200}, {}},
      {"profile switched", ProfileSwitched{2}, {P::kButtonPage, P::kMouseLightPage, P::kPerformancePage}},
      {"defaults restored by cable", DefaultsRestored{kModeCable, 150},
       {P::kProfileList, P::kMouseLightPage, P::kPerformancePage}},
      {"defaults restored on a mouse that is off", DefaultsRestored{kModeNone, 601},
       {P::kProfileList, P::kMouseLightPage, P::kPerformancePage}},
      {"defaults restored, keyboard family below 200", DefaultsRestored{kModeNone, 150}, {P::kMacroList}},
      {"defaults restored, keyboard family from 200", DefaultsRestored{kModeNone, 300}, {}},
      {"task started", TaskStarted{12}, {}},
      {"battery", BatteryRead{50}, {}},
      {"device state", DeviceStateChanged{{}, DeviceViewState::kMouseByCable}, {}},
      {"wait over", WaitOver{12}, {}},
      {"task finished", TaskFinished{5, {}}, {}},
      {"task dropped", TaskDropped{10}, {}},
  };
  // Comparing whole vectors checks both which pages are reloaded and their order.
  for (const auto& c : cases) EXPECT_EQ(PagesToReload(c.event).InOrder(), c.pages) << c.what;
}

// Built from music, macro and performance, the set still lists macro, performance, music, the same
// relative order as in the mouse status case.
TEST(PageReloads, TheOrderIsFixedWhateverTheSetWasBuiltFrom) {
  const PageReloads pages{P::kMusicSettings, P::kMacroList, P::kPerformancePage};
  EXPECT_EQ(pages.InOrder(), (std::vector<PageReload>{P::kMacroList, P::kPerformancePage, P::kMusicSettings}));
  EXPECT_TRUE(pages.Has(P::kMacroList));
  EXPECT_FALSE(pages.Has(P::kButtonPage));
  // A default-built set has no pages.
  EXPECT_TRUE(PageReloads{}.Empty());
}

}  // namespace
}  // namespace corvid
