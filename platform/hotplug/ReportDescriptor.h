#pragma once
// Just enough of a HID report-descriptor reader to answer the arrival check: which usages the
// top-level collections of an interface carry.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/hid/HidBackend.h"

namespace corvid::hid {

// Appends the usage page and usage of every top-level collection, in descriptor order. A
// collection's usage is the first usage declared before it (a 4-byte usage carries its own
// page). Returns false when an item runs past the end of the descriptor; collections complete
// before that point are still appended.
bool ParseTopLevelCollections(std::span<const uint8_t> descriptor, std::vector<HidUsage>* usages);

}  // namespace corvid::hid
