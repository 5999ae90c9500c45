/*
 * Maps a control class name to a row that says which factories may build it, whether it takes a
 * title, how its enabled flag is set, and how to create it. Find looks a name up and Accepts
 * checks the asking factory's bit. Create normalises the title and enabled arguments before
 * calling the row's create function.
 */
#include "tessel/controls/ControlFactory.h"

#include <cwchar>

#include "tessel/controls/CArea.h"
#include "tessel/controls/CGifPicture.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MSlider.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/controls/MTabLayout.h"
#include "tessel/controls/MText.h"

namespace Tessel::ControlFactory {

// The table is a function-local static, built on the first call and shared afterwards. Rows made
// with Pending carry a name and flags but need not have a create function.
const std::vector<Row>& Table() {
  static const std::vector<Row> table = {
      Entry<CArea, kNoTitle, kEnabledOne>(L"CArea", kBothFactories),
      Entry<MText, kTitle, kNoEnabled>(L"MText", kBothFactories),
      Entry<MPicture, kNoTitle, kEnabledFromB>(L"MPicture", kBothFactories),
      Pending(L"CPhotoFrame", kNoTitle, kEnabledFromB, kBothFactories),
      Pending(L"CSliderPicture", kNoTitle, kEnabledFromB, kBothFactories),
      Entry<CGifPicture, kNoTitle, kEnabledFromB>(L"CGifPicture", kBothFactories),
      Pending(L"MProgress", kNoTitle, kEnabledFromB, kBothFactories),
      Entry<MSlider, kNoTitle, kEnabledFromB>(L"MSlider", kBothFactories),
      Pending(L"MLevelCtrl", kNoTitle, kEnabledFromB, kBothFactories),
      Pending(L"MButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"CImageButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"CTextButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"CCheckButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"CRadioButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"CColorButton", kNoTitle, kEnabledFromB, kBothFactories),
      Pending(L"MSpinButton", kNoTitle, kEnabledFromB, kBothFactories),
      Pending(L"CSpinButton", kNoTitle, kEnabledFromB, kBothFactories),
      Pending(L"CSwitchButton", kNoTitle, kEnabledFromB, kBothFactories),
      Pending(L"CIconButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"CTimerButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"CHelpButton", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"MEdit", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"MRichEdit", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"MEditEx", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"MComboBox", kNoTitle, kEnabledFromB, kBothFactories),
      Entry<MTabCtrl, kNoTitle, kEnabledFromB>(L"MTabCtrl", kBothFactories),
      Entry<MTabLayout, kNoTitle, kNoEnabled>(L"MTabLayout", kBothFactories),
      Pending(L"MListBox", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"MPalette", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"CColorPalette", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"CColorSelect", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"CirclePalette", kNoTitle, kEnabledOne, kBothFactories),
      Pending(L"CComboBoxList", kNoTitle, kEnabledOne, kDialogFactory),
      Pending(L"MenuItem", kTitle, kEnabledOne, kBothFactories),
      Pending(L"KeyboardCtrl", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"KeyFuncControl", kNoTitle, kNoEnabled, kPanelFactory),
      Pending(L"DListBox", kNoTitle, kNoEnabled, kPanelFactory),
      Pending(L"CRecordList", kNoTitle, kNoEnabled, kPanelFactory),
      Pending(L"CDeviceCtrl", kNoTitle, kEnabledOne, kBothFactories),
      Pending(L"BatteryCtrl", kNoTitle, kEnabledOne, kDialogFactory),
      Pending(L"UpgradeButton", kTitle, kEnabledOne, kPanelFactory),
      Pending(L"DownloadButton", kTitle, kEnabledOne, kPanelFactory),
      Pending(L"DPIControl", kNoTitle, kNoEnabled, kPanelFactory),
      Pending(L"MouseKeyCtrl", kNoTitle, kNoEnabled, kPanelFactory),
      Pending(L"MouseCtrl", kNoTitle, kNoEnabled, kPanelFactory),
      Pending(L"MouseLight", kNoTitle, kNoEnabled, kPanelFactory),
  };
  return table;
}

const Row* Find(const wchar_t* name) {
  // A null or empty name matches nothing.
  if (!name || !*name) return nullptr;
  for (const Row& row : Table())
    if (std::wcscmp(row.name, name) == 0) return &row;
  return nullptr;
}

bool Accepts(Factories factory, const wchar_t* name) {
  const Row* row = Find(name);
  // factories is a bit mask. A row marked for both factories accepts a request from either one.
  return row && (row->factories & factory);
}

std::unique_ptr<MControl> Create(Factories factory, MObject* parent, const wchar_t* name, UINT id, CRect rect,
                                 const wchar_t* title, int a, int b) {
  const Row* row = Find(name);
  // An unknown name, a factory the row does not allow, or a row without a create function each
  // yield null.
  if (!row || !(row->factories & factory) || !row->create) return nullptr;
  // kEnabledOne rows are always built enabled. Other rows take b unchanged, including rows marked
  // kNoEnabled.
  const int enabled = row->enabled == kEnabledOne ? 1 : b;
  // A null title becomes an empty string, so a create function never sees null.
  return row->create(parent, id, rect, title ? title : L"", a, enabled);
}

}  // namespace Tessel::ControlFactory
