// The gallery's macro page: an event list of 60 rows with its delays edited in place, a
// keyboard picture with a button per display mode, and the key grid.

#include <memory>
#include <string>
#include <vector>

#include "tessel/controls/MButton.h"
#include "tessel/gallery/GalleryDialog.h"
#include "tessel/widgets/CRecordList.h"
#include "tessel/widgets/KeyFuncControl.h"
#include "tessel/widgets/KeyboardCtrl.h"

namespace Gallery {
namespace {

// Shows the keyboard picture in one display mode when clicked.
class ModeButton : public MButton {
 public:
  // The button's title is the mode number as text.
  ModeButton(MObject* parent, UINT id, CRect rect, int mode, KeyboardCtrl* keyboard)
      : MButton(parent, id, rect, std::to_wstring(mode).c_str()), m_mode(mode), m_keyboard(keyboard) {}

 protected:
  void OnClick(UINT flags, CPoint pt) override {
    // The keyboard switches mode first, then MButton handles the click as usual.
    m_keyboard->SetKeyboardCtrlMode(m_mode);
    MButton::OnClick(flags, pt);
  }

 private:
  int m_mode;
  // Not owned. It points at the keyboard control on the same page.
  KeyboardCtrl* m_keyboard;
};

// A small keyboard: three rows of letter keys and a space bar.
void AddKeys(KeyboardCtrl& keyboard) {
  static const wchar_t* const kRows[] = {L"QWERTYUIOP", L"ASDFGHJKL", L"ZXCVBNM"};
  for (int row = 0; row < 3; ++row) {
    const std::wstring keys = kRows[row];
    for (size_t i = 0; i < keys.size(); ++i) {
      // Each row is shifted 12 px right of the one above. Keys are 50 px square at a 56 px pitch,
      // and rows are 56 px apart, so A (row 1, column 0) sits at (32,76).
      const int x = 20 + 12 * row + 56 * static_cast<int>(i), y = 20 + 56 * row;
      const std::wstring name(1, keys[i]);
      // The key code is 0x41 plus the letter's offset from A, so A gets 0x41 and Z gets 0x5A.
      keyboard.AddKeyItem(name.c_str(), name.c_str(), 0x41 + (keys[i] - L'A'), CRect(x, y, x + 50, y + 50), L"");
    }
  }
  // The space bar's top is at y 188, the position a fourth row would take (20 + 56 * 3).
  keyboard.AddKeyItem(L"Space", L"Space", 0x20, CRect(150, 188, 450, 238), L"");
  // 0x51 is the key code that AddKeys gave Q.
  keyboard.SetTipKey(0x51, L"Macro 1", L"Q");
}

// A wave running left to right over the keys, ten frames.
std::vector<unsigned char> LightWave(int keys) {
  constexpr int kFrames = 10;
  // The buffer is frame-major: frame f occupies bytes f * keys to f * keys + keys - 1.
  std::vector<unsigned char> frames(static_cast<size_t>(kFrames) * keys);
  for (int f = 0; f < kFrames; ++f)
    for (int k = 0; k < keys; ++k) frames[f * keys + k] = static_cast<unsigned char>((k + f) % kFrames * 255 / 9);
  return frames;
}

}  // namespace

void GalleryDialog::BuildMacro(MPanel& page) {
  AddBackdrop(page, NextId(), CRect(80, 70, 530, 400));
  auto* events =
      static_cast<CRecordList*>(page.CreateControl(L"CRecordList", kIdEvents, CRect(85, 75, 525, 395), nullptr, 1, 1));
  events->SetFontWidth(13);
  for (int i = 0; i < 60; ++i)
    events->AddString(std::wstring(1, static_cast<wchar_t>(L'A' + i / 2 % 26)), i % 2 ? 3 : 2, 4 + i / 2, 10 + i);

  auto* keyboard = static_cast<KeyboardCtrl*>(
      page.CreateControl(L"KeyboardCtrl", kIdKeyboard, CRect(560, 110, 1190, 400), nullptr, 1, 1));
  AddKeys(*keyboard);
  keyboard->SetKeyboardImage(L"img_tip_bk.png");
  keyboard->SetWidthAndHeight(600, 260);
  keyboard->SetFontWidth(12);
  // The wave is built after AddKeys, so it covers all 27 keys the keyboard holds by then.
  const std::vector<unsigned char> wave = LightWave(keyboard->GetKeyCount());
  keyboard->SetLightModeData(wave.data(), static_cast<int>(wave.size()));
  keyboard->SetLightSpeed(2);
  keyboard->SetRunTimer(1);
  keyboard->EnableFrameSelect(1);
  keyboard->EnableKBTips(true);
  for (int i = 0; i < 5; ++i) {
    // The five buttons are 80 px wide at a 90 px pitch above the keyboard, showing modes kTiles to
    // kTiles + 4. The page takes ownership through AppendChild.
    auto button = std::make_unique<ModeButton>(&page, kIdModeFirst + i, CRect(560 + 90 * i, 70, 640 + 90 * i, 100),
                                               KeyboardCtrl::kTiles + i, keyboard);
    auto* raw = static_cast<MButton*>(page.AppendChild(1, std::move(button)));
    raw->SetImage(L"btn_apply.png", 4);
    raw->SetFontWidth(13);
  }

  auto* grid = static_cast<KeyFuncControl*>(
      page.CreateControl(L"KeyFuncControl", kIdKeyGrid, CRect(80, 420, 990, 660), nullptr, 1, 1));
  grid->SetFontWidth(11);
  // The grid's item info is initialised before any item is described or checked by its item data.
  grid->InitItemInfo();
  grid->SetItemDesc(234, L"Volume up");
  grid->SetItemDesc(233, L"Volume down");
  grid->SetItemCheckByItemData(41, 0, 0);
}

}  // namespace Gallery
