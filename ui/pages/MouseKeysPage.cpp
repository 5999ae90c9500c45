#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

const ControlRow kMouseKeysRows[] = {
    {.id = 509, .cls = L"CImageButton", .place = P(90, 65, 110, 85), .skin = L"imgbtn_import.png", .frames = 4,
     .tooltip = 26},
    {.id = 510, .cls = L"CImageButton", .place = P(140, 65, 160, 85), .skin = L"imgbtn_export.png", .frames = 4,
     .tooltip = 27},
    {.id = 506, .cls = L"CImageButton", .skin = L"imgbtn_add.png", .frames = 4, .tooltip = 28},
    {.id = 507, .cls = L"CImageButton", .skin = L"imgbtn_del.png", .frames = 4, .tooltip = 30},
    {.id = 508, .cls = L"CImageButton", .skin = L"imgbtn_edit.png", .frames = 4, .tooltip = 29},
    {.id = 511, .cls = L"CArea", .place = P(At(60), At(90), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 512, .cls = L"DListBox", .place = P(At(60), At(90), At(330), B(-1)), .skin = L"icon//icon_circle.png",
     .frames = 2},
    {.id = 514, .cls = L"CArea", .place = P(At(350), B(-290), W(-1), B(-1)), .area = AreaLook::kPanel},
    {.id = 515, .cls = L"MText", .place = P(At(400), B(-290), At(580), B(-260)), .text = 830, .colour = kWhite},
    {.id = 516, .cls = L"MouseKeyCtrl", .place = P(At(400), B(-260), At(660), B(-10))},
    {.id = 517, .cls = L"MouseCtrl", .place = P(550, 60, 1050, 420), .skin = L"img_key_bkg.png", .frames = 2},
    {.id = 518, .cls = L"MText", .place = P(At(700), B(-250), At(880), B(-220)), .text = 831, .colour = kWhite},
    {.id = 519, .cls = L"MComboBox", .place = P(At(700), B(-220), At(960), B(-190)), .skin = L"img_combobox.png",
     .frames = 4},
    {.id = 520, .cls = L"MComboBox", .place = P(At(700), B(-170), At(960), B(-140))},
    {.id = 521, .cls = L"MEdit", .place = P(At(700), B(-170), At(960), B(-140)), .centred = true, .hidden = true},
    {.id = 522, .cls = L"MButton", .place = P(At(860), B(-65), At(960), B(-35)), .skin = L"btn_apply.png",
     .frames = 4, .text = 22, .colour = kWhite},
};

}  // namespace

std::span<const ControlRow> MouseKeysPage::Rows() const { return kMouseKeysRows; }

}  // namespace corvid::ui
