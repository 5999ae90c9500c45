#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr const wchar_t* kRadioSkin = L"btn_radiobox.png";
constexpr const wchar_t* kCheckSkin = L"btn_checkbox.png";
constexpr const wchar_t* kRateGroup = L"IDC_MOUSEDPI_STC_REPORTRATE";

// The DPI levels: three per row, 180 px apart; the first row from b - 220, the second from
// b - 160.
constexpr Place Level(int column, int row) {
  return P(At(420 + 180 * column), B(-220 + 60 * row), At(580 + 180 * column), B(-160 + 60 * row));
}

const ControlRow kPerformanceRows[] = {
    {.id = 523, .cls = L"CArea", .place = P(At(60), At(60), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 524, .cls = L"MText", .place = P(80, 120, 280, 150), .text = 802, .colour = kWhite},
    {.id = 525, .cls = L"CRadioButton", .place = P(80, 150, 280, 186), .skin = kRadioSkin, .frames = 8,
     .literal = L"125Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 526, .cls = L"CRadioButton", .place = P(80, 186, 280, 222), .skin = kRadioSkin, .frames = 8,
     .literal = L"250Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 527, .cls = L"CRadioButton", .place = P(80, 222, 280, 258), .skin = kRadioSkin, .frames = 8,
     .literal = L"500Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 528, .cls = L"CRadioButton", .place = P(80, 258, 280, 294), .skin = kRadioSkin, .frames = 8,
     .literal = L"1000Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 529, .cls = L"MText", .place = P(At(80), B(-400), At(280), B(-370)), .text = 807, .colour = kWhite},
    {.id = 530, .cls = L"MSlider", .place = P(At(80), B(-370), At(280), B(-340)), .low = 0, .high = 19},
    {.id = 531, .cls = L"MText", .place = P(At(280), B(-370), At(310), B(-340)), .colour = kWhite},
    {.id = 532, .cls = L"CCheckButton", .place = P(At(80), B(-335), At(334), B(-305)), .skin = kCheckSkin,
     .frames = 8, .text = 808, .colour = kWhite},
    {.id = 533, .cls = L"MText", .place = P(At(80), B(-280), At(280), B(-250)), .text = 809, .colour = kWhite},
    {.id = 534, .cls = L"MSlider", .place = P(At(80), B(-250), At(280), B(-220)), .low = 0, .high = 11, .value = 3},
    {.id = 535, .cls = L"MText", .place = P(At(280), B(-250), At(310), B(-220)), .literal = L"3", .colour = kWhite},
    {.id = 536, .cls = L"CCheckButton", .place = P(At(80), B(-215), At(280), B(-185)), .skin = kCheckSkin,
     .frames = 8, .text = 810, .colour = kWhite, .checked = true},
    {.id = 537, .cls = L"MText", .place = P(At(80), B(-160), At(280), B(-130)), .text = 811, .colour = kWhite},
    {.id = 538, .cls = L"MSlider", .place = P(At(80), B(-130), At(280), B(-100)), .low = 200, .high = 900,
     .value = 550},
    {.id = 539, .cls = L"MText", .place = P(At(280), B(-130), At(315), B(-100)), .literal = L"550",
     .colour = kWhite},
    {.id = 540, .cls = L"MText", .text = 89, .colour = kWhite},
    {.id = 541, .cls = L"MSlider", .low = 1, .high = 64, .value = 32},
    {.id = 542, .cls = L"CArea", .place = P(At(350), B(-270), W(-1), B(-1)), .area = AreaLook::kPanel},
    // The caption shows "<text 806>   <dpi>"; its first text is set when the page loads.
    {.id = 543, .cls = L"MText", .place = P(At(380), B(-260), At(580), B(-230)), .colour = kWhite},
    {.id = 544, .cls = L"DPIControl", .place = Level(0, 0), .skin = L"img_edit.png", .frames = 4},
    {.id = 545, .cls = L"DPIControl", .place = Level(1, 0), .skin = L"img_edit.png", .frames = 4},
    {.id = 546, .cls = L"DPIControl", .place = Level(2, 0), .skin = L"img_edit.png", .frames = 4},
    {.id = 547, .cls = L"DPIControl", .place = Level(0, 1), .skin = L"img_edit.png", .frames = 4},
    {.id = 548, .cls = L"DPIControl", .place = Level(1, 1), .skin = L"img_edit.png", .frames = 4},
    {.id = 549, .cls = L"DPIControl", .place = Level(2, 1), .skin = L"img_edit.png", .frames = 4},
    {.id = 550, .cls = L"DPIControl", .skin = L"img_edit.png", .frames = 4},
    {.id = 552, .cls = L"MText", .place = P(At(420), B(-80), At(460), B(-50)), .literal = L"100", .colour = kWhite},
    {.id = 551, .cls = L"MSlider", .place = P(At(460), B(-80), At(880), B(-50)), .low = 0, .high = 99, .value = 5},
    {.id = 543, .cls = L"MText", .place = P(At(880), B(-80), At(940), B(-50)), .literal = L"10000",
     .colour = kWhite},
};

}  // namespace

std::span<const ControlRow> PerformancePage::Rows() const { return kPerformanceRows; }

}  // namespace corvid::ui
