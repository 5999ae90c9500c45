// The factory rows of control classes that are not built yet: the names stay known (each
// factory accepts exactly the names it will create) while creating one gives null. A class
// that lands registers its own row from its source file and takes its line out of here.

#include "tessel/framework/ControlFactory.h"

namespace Tessel::ControlFactory {
namespace {

const bool kPendingRegistered = [] {
  const Row rows[] = {
      Pending(L"CSpinButton", kNoTitle, kEnabledFromB, kBothFactories),
      Pending(L"MRichEdit", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"MEditEx", kTitle, kEnabledFromB, kBothFactories),
      Pending(L"MPalette", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"CColorPalette", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"CColorSelect", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"CirclePalette", kNoTitle, kEnabledOne, kBothFactories),
      Pending(L"KeyboardCtrl", kNoTitle, kNoEnabled, kBothFactories),
      Pending(L"KeyFuncControl", kNoTitle, kNoEnabled, kPanelFactory),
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
  for (const Row& row : rows) Register(row);
  return true;
}();

}  // namespace
}  // namespace Tessel::ControlFactory
