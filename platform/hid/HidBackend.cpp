/*
 * Checks whether a list of collection usages includes the mouse's vendor collection, comparing
 * page and usage exactly.
 */
#include "platform/hid/HidBackend.h"

#include <algorithm>

namespace corvid::hid {

bool HasVendorCollection(const std::vector<HidUsage>& usages) {
  return std::find(usages.begin(), usages.end(), HidUsage{kVendorUsagePage, kVendorUsage}) !=
         usages.end();
}

}  // namespace corvid::hid
