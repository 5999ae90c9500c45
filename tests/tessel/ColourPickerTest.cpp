// The colour pickers the program does not use: the hue and brightness field, the swatch row
// and the composite palette all report a pick with code 27 and the colour as COLORREF.

#include "ControlFixture.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/controls/MText.h"
#include "tessel/widgets/CColorPalette.h"
#include "tessel/widgets/CColorSelect.h"
#include "tessel/widgets/MPalette.h"

namespace tessel_test {
namespace {

class ColourPickerTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    h = Open(dialog);
  }
  void Click(int x, int y) {
    backend->MouseMove(h, x, y);
    backend->MouseDown(h, x, y);
    backend->MouseUp(h, x, y);
    Pump();
  }
  RecordingDialog dialog;
  HWND h = nullptr;
};

TEST_F(ColourPickerTest, TheFieldRunsThroughTheHuesAndDarkensDownwards) {
  auto* field = static_cast<MPalette*>(dialog.CreateControl(L"MPalette", 60, CRect(10, 10, 370, 111)));
  const struct {
    int x, y;
    COLORREF colour;
  } cases[] = {{0, 0, 0x0000FF},  {120, 0, 0x00FF00}, {240, 0, 0xFF0000},
               {60, 0, 0x00FFFF}, {0, 100, 0},        {0, 50, 0x000080}};
  for (const auto& c : cases) EXPECT_EQ(field->ColourAt(CPoint(c.x, c.y)), c.colour) << c.x << "," << c.y;
  Click(130, 10);  // hue 120: green
  EXPECT_EQ(From(dialog, 60), (std::vector<Note>{{60, 27, 0, 0x00FF00}}));
  field->SetSelectColor(0xFF0000);  // blue: hue 240, full brightness
  EXPECT_EQ(field->GetThumbPoint(), CPoint(240, 0));
}

TEST_F(ColourPickerTest, TheSwatchRowSelectsTheSwatchUnderThePress) {
  auto* row = static_cast<CColorSelect*>(dialog.CreateControl(L"CColorSelect", 61, CRect(10, 10, 200, 30)));
  row->SetColors({0x0000FF, 0x00FF00, 0xFF0000});
  Click(32, 20);  // the gap after the first swatch (10..30)
  EXPECT_EQ(row->GetSelectIndex(), -1);
  Click(60, 20);  // third swatch starts at 10 + 2 * 24
  EXPECT_EQ(row->GetSelectColor(), 0xFF0000u);
  EXPECT_EQ(From(dialog, 61), (std::vector<Note>{{61, 27, 2, 0xFF0000}}));
}

TEST_F(ColourPickerTest, ThePaletteShowsThePickedColourInItsParts) {
  EXPECT_EQ(CColorPalette::HexText(0x00A5FF), L"ffa500");
  auto* palette = static_cast<CColorPalette*>(dialog.CreateControl(L"CColorPalette", 62, CRect(10, 10, 260, 200)));
  Click(10 + 24 + 5, 15);  // the second preset, orange
  EXPECT_EQ(palette->GetSelectColor(), 0x00A5FFu);
  EXPECT_EQ(static_cast<MText*>(palette->GetControl(CColorPalette::kValueFirst + 3))->GetTitle(), L"ffa500");
  EXPECT_EQ(static_cast<MText*>(palette->GetControl(CColorPalette::kValueFirst))->GetTitle(), L"255");
  EXPECT_EQ(static_cast<CColorButton*>(palette->GetControl(CColorPalette::kCurrentId))->GetColor(), 0x00A5FFu);
  EXPECT_EQ(From(dialog, 62).back(), (Note{62, 27, 0, 0x00A5FF}));
}

}  // namespace
}  // namespace tessel_test
