#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kMacroText = 0xFFE6E6E6;
constexpr const wchar_t* kButtonSkin = L"btn_apply.png";
constexpr const wchar_t* kRadioSkin = L"btn_radiobox.png";

const ControlRow kMacroRows[] = {
    {.id = 88, .cls = L"CArea", .place = P(At(60), At(90), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 89, .cls = L"MText", .place = P(60, 60, 240, 90), .text = 300, .colour = kMacroText},
    {.id = 90, .cls = L"DListBox", .place = P(At(60), At(90), At(330), B(-1)), .skin = L"icon//icon_circle.png",
     .frames = 2},
    {.id = 100, .cls = L"MButton", .place = P(350, 150, 460, 185), .skin = kButtonSkin, .frames = 4, .text = 311,
     .colour = kMacroText},
    {.id = 101, .cls = L"MButton", .place = P(470, 150, 580, 185), .skin = kButtonSkin, .frames = 4, .text = 312,
     .colour = kMacroText},
    {.id = 105, .cls = L"MButton", .place = P(590, 150, 700, 185), .skin = kButtonSkin, .frames = 4, .text = 33,
     .colour = kMacroText},
    {.id = 103, .cls = L"MButton", .place = P(350, 195, 460, 230), .skin = kButtonSkin, .frames = 4, .text = 26,
     .colour = kMacroText},
    {.id = 104, .cls = L"MButton", .place = P(470, 195, 580, 230), .skin = kButtonSkin, .frames = 4, .text = 27,
     .colour = kMacroText},
    {.id = 107, .cls = L"MText", .place = P(350, 295, 510, 325), .text = 316, .colour = kMacroText},
    {.id = 106, .cls = L"MEdit", .place = P(510, 295, 570, 325), .skin = L"img_edit.png", .frames = 4,
     .literal = L"1", .colour = kMacroText},
    {.id = 108, .cls = L"CRadioButton", .place = P(350, 345, 550, 375), .skin = kRadioSkin, .frames = 8,
     .text = 317, .colour = kMacroText, .checked = true, .group = L"DELAY_TIME"},
    {.id = 109, .cls = L"CRadioButton", .place = P(350, 380, 550, 410), .skin = kRadioSkin, .frames = 8,
     .text = 318, .colour = kMacroText, .group = L"DELAY_TIME"},
    {.id = 110, .cls = L"CRadioButton", .place = P(350, 415, 550, 445), .skin = kRadioSkin, .frames = 8,
     .text = 319, .colour = kMacroText, .group = L"DELAY_TIME"},
    {.id = 111, .cls = L"CRadioButton", .place = P(350, 450, 550, 480), .skin = kRadioSkin, .frames = 8,
     .text = 342, .colour = kMacroText, .checked = true, .group = L"LOOP_TYPE"},
    {.id = 112, .cls = L"CRadioButton", .place = P(350, 485, 550, 515), .skin = kRadioSkin, .frames = 8,
     .text = 343, .colour = kMacroText, .group = L"LOOP_TYPE"},
    {.id = 113, .cls = L"CRadioButton", .place = P(350, 520, 550, 550), .skin = kRadioSkin, .frames = 8,
     .text = 344, .colour = kMacroText, .group = L"LOOP_TYPE"},
    {.id = 114, .cls = L"MEdit", .place = P(510, 415, 570, 445), .skin = L"img_edit.png", .frames = 4,
     .literal = L"10", .colour = kMacroText},
    {.id = 115, .cls = L"MText", .place = P(570, 415, 610, 445), .text = 320, .colour = kMacroText},
    {.id = 119, .cls = L"MText", .place = P(720, 120, 880, 150), .text = 323, .colour = kMacroText},
    {.id = 118, .cls = L"CArea", .place = P(At(720), At(150), R(), B(-80)), .area = AreaLook::kPanel},
    {.id = 124, .cls = L"CArea", .place = P(At(720), At(150), R(), At(180)), .area = AreaLook::kBand},
    {.id = 125, .cls = L"MText", .place = P(720, 150, 880, 180), .text = 335, .colour = kMacroText, .centred = true},
    {.id = 126, .cls = L"MText", .place = P(900, 150, 1000, 180), .text = 336, .colour = kMacroText, .centred = true},
    {.id = 127, .cls = L"MText", .place = P(1020, 150, 1140, 180), .text = 337, .colour = kMacroText,
     .centred = true},
    {.id = 128, .cls = L"CRecordList", .place = P(At(720), At(180), R(), B(-80))},
    {.id = 129, .cls = L"MButton", .place = P(W(-180), B(-60), R(), B(-30)), .skin = kButtonSkin, .frames = 4,
     .text = 329, .colour = kMacroText},
    {.id = 116, .cls = L"MButton", .place = P(W(-310), B(-60), R(-130), B(-30)), .skin = kButtonSkin, .frames = 4,
     .text = 321, .colour = kMacroText},
    {.id = 117, .cls = L"MButton", .place = P(W(-310), B(-60), R(-130), B(-30)), .skin = kButtonSkin, .frames = 4,
     .text = 322, .colour = kMacroText, .hidden = true},
    {.id = 122, .cls = L"CImageButton", .place = P(W(-80), At(120), R(), At(140)), .skin = L"btn_record_down.png",
     .frames = 4, .tooltip = 327},
    {.id = 121, .cls = L"CImageButton", .place = P(W(-110), At(120), R(-30), At(140)), .skin = L"btn_record_up.png",
     .frames = 4, .tooltip = 326},
    {.id = 123, .cls = L"CImageButton", .place = P(W(-140), At(120), R(-60), At(140)), .skin = L"btn_record_del.png",
     .frames = 4, .tooltip = 312},
    // The event editor of the original layout: built, never placed.
    {.id = 91, .cls = L"MText", .colour = kMacroText},
    {.id = 92, .cls = L"MComboBox"},
    {.id = 93, .cls = L"CRadioButton", .skin = kRadioSkin, .frames = 8, .text = 304, .group = L"MACRO_EVENT"},
    {.id = 94, .cls = L"CRadioButton", .skin = kRadioSkin, .frames = 8, .text = 305, .group = L"MACRO_EVENT"},
    {.id = 95, .cls = L"CRadioButton", .skin = kRadioSkin, .frames = 8, .text = 306, .group = L"MACRO_EVENT"},
    {.id = 96, .cls = L"MEdit"},
    {.id = 97, .cls = L"MEdit"},
    {.id = 98, .cls = L"MComboBox"},
    {.id = 99, .cls = L"MButton", .skin = kButtonSkin, .frames = 4, .text = 310},
    {.id = 102, .cls = L"MButton", .skin = kButtonSkin, .frames = 4, .text = 31},
    {.id = 120, .cls = L"CImageButton", .skin = L"btn_record_time.png", .frames = 4, .tooltip = 325},
};

}  // namespace

std::span<const ControlRow> MacroPage::Rows() const { return kMacroRows; }

}  // namespace corvid::ui
