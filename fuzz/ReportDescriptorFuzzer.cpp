// The report-descriptor parser over any descriptor a device could present: it reads only
// within the bytes, and every collection it reports opened inside them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/hotplug/ReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<corvid::hid::HidUsage> usages;
  corvid::hid::ParseTopLevelCollections(std::span<const uint8_t>(data, size), &usages);
  // A collection item takes at least one byte of the descriptor.
  FUZZ_CHECK(usages.size() <= size);
  return 0;
}
