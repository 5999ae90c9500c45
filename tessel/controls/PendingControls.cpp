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
  };
  for (const Row& row : rows) Register(row);
  return true;
}();

}  // namespace
}  // namespace Tessel::ControlFactory
