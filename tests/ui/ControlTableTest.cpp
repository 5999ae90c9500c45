// Pages built from tables: where a place lands for a client size, a class the toolkit
// cannot create yet, and rows matched by position.

#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "tessel/controls/MText.h"
#include "ui/ControlTable.h"

namespace corvid::ui {
namespace {

using namespace Tessel;
using testing::UiTest;

// Client size 1200 x 720. W(-60) is 1140, 60 in from the right edge. G(±150) is 150 either side of
// the middle, 450 and 750. H(-40) is 680, 40 up from the bottom. B(-1) gives 718 and B(-80) gives
// 639, one pixel higher than the same offset from the height would be. X0() and X0(350) centre a
// 350-wide span: (1200 − 350) / 2 = 425, and 425 + 350 = 775.
TEST(ControlTablePlaces, EachMeasureIsTakenFromTheClientSize) {
  const struct {
    Place place;
    CRect expected;
  } cases[] = {
      {P(10, 20, 30, 40), CRect(10, 20, 30, 40)},
      {P(W(-60), At(10), W(-30), At(40)), CRect(1140, 10, 1170, 40)},     // close button
      {P(G(-150), At(10), G(150), At(40)), CRect(450, 10, 750, 40)},      // caption
      {P(At(60), At(90), At(330), B(-1)), CRect(60, 90, 330, 718)},       // list panel
      {P(At(720), At(150), R(), B(-80)), CRect(720, 150, 1140, 639)},     // event list panel
      {P(X0(), At(318), X0(350), At(538)), CRect(425, 318, 775, 538)},    // device selector
      {P(At(10), H(-40), At(170), H(-5)), CRect(10, 680, 170, 715)},      // version
      {kNotPlaced, CRect()},
  };
  // kNotPlaced is expected to resolve to an empty rectangle.
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.place, 1200, 720), c.expected);
  // Another size moves what is measured from the edges and the middle.
  EXPECT_EQ(Resolve(P(X0(), At(318), X0(350), At(538)), 1000, 600), CRect(325, 318, 675, 538));
  // At 1000 x 600, the span centres at (1000 − 350) / 2 = 325 and B(-1) falls to 598. Measures
  // taken with At stay where they are.
  EXPECT_EQ(Resolve(P(At(60), At(90), At(330), B(-1)), 1000, 600), CRect(60, 90, 330, 598));
}

class ControlTableTest : public UiTest {};

// The rows hold two rows of a class that cannot be built, two rows with the same id 3, and one row
// with no place.
TEST_F(ControlTableTest, AClassNotBuiltYetIsLeftOutNamedOnceAndTheRestIsBuiltAndPlaced) {
  MDialog dialog;
  dialog.Create(nullptr, L"table", WS_POPUP, 0, CRect(0, 0, 1200, 720));
  const ControlRow rows[] = {
      {.id = 1, .cls = L"MText", .place = P(10, 10, 110, 40), .text = 7},
      {.id = 2, .cls = L"CRecordList", .place = P(10, 50, 110, 80)},
      {.id = 3, .cls = L"MText", .place = P(W(-100), At(10), W(), At(40)), .literal = L"literal"},
      {.id = 4, .cls = L"CRecordList", .place = P(10, 90, 110, 120)},
      {.id = 3, .cls = L"MText", .place = P(W(-100), At(50), W(), At(80)), .literal = L"second of the same id"},
      {.id = 5, .cls = L"MText"},  // never placed
  };
  std::set<std::wstring> missing;
  // Numbered texts come back as "text N", so a title shows which number a row asked for.
  const auto text = [](int n) { return L"text " + std::to_wstring(n); };
  ::testing::internal::CaptureStderr();
  // BuildRows returns one pointer per row, in row order. Where a row's class could not be built
  // the pointer is null, and its class name goes into `missing`.
  const std::vector<MControl*> built = BuildRows(rows, DialogContext(dialog, text, &missing));
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(built.size(), std::size(rows));
  EXPECT_EQ(built[1], nullptr);
  EXPECT_EQ(built[3], nullptr);
  EXPECT_EQ(missing, std::set<std::wstring>{L"CRecordList"});
  // find equal to rfind means the name appears at most once, although two rows use it. The next
  // check makes sure it appears at all.
  EXPECT_EQ(said.find("CRecordList"), said.rfind("CRecordList")) << "named once: " << said;
  EXPECT_NE(said.find("CRecordList"), std::string::npos);

  // Row 2 places from the right edge: W(-100) is 1100 and W() is 1200.
  PlaceRows(rows, built, 1200, 720);
  EXPECT_EQ(built[0]->GetRect(), CRect(10, 10, 110, 40));
  EXPECT_EQ(built[2]->GetRect(), CRect(1100, 10, 1200, 40));
  EXPECT_EQ(built[4]->GetRect(), CRect(1100, 50, 1200, 80)) << "rows are matched by position, not by id";
  // Row 5 has no place, so it gets an empty rectangle.
  EXPECT_EQ(built[5]->GetRect(), CRect());
  EXPECT_EQ(dynamic_cast<MText*>(built[0])->GetTitle(), L"text 7");
  EXPECT_EQ(dynamic_cast<MText*>(built[2])->GetTitle(), L"literal");

  // RetextRows asks the new lookup again for every numbered text. A row built from `literal` keeps
  // its text.
  RetextRows(rows, built, [](int n) { return L"other " + std::to_wstring(n); });
  EXPECT_EQ(dynamic_cast<MText*>(built[0])->GetTitle(), L"other 7");
  EXPECT_EQ(dynamic_cast<MText*>(built[2])->GetTitle(), L"literal") << "a literal text stays";
}

}  // namespace
}  // namespace corvid::ui
