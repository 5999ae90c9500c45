/*
 * Builds virtual keyboard reports and keeps the keyboard's four inner report buffers. No device is
 * ever opened, so every write and control request reports failure while listeners are still
 * stored.
 */
#include "filterlink/FilterLink.h"

#include <algorithm>

namespace corvid {

// Example: inner report 2 with four data bytes gives 5, 2, the four bytes, then zeros. With inner
// report 0, 70 data bytes are cut to 63.
std::array<uint8_t, kVirtualReportSize> BuildVirtualKeyboardReport(std::span<const uint8_t> data, uint8_t inner_report) {
  std::array<uint8_t, kVirtualReportSize> report{};
  report[0] = 5;
  size_t offset = 1;
  if (inner_report != 0) report[offset++] = inner_report;
  const size_t count = std::min(data.size(), report.size() - offset);
  std::copy_n(data.begin(), count, report.begin() + static_cast<std::ptrdiff_t>(offset));
  return report;
}

// The built report goes nowhere, and the result is whatever Open returns.
bool VirtualKeyboard::Write(std::span<const uint8_t> data, uint8_t inner_report) {
  const auto report = BuildVirtualKeyboardReport(data, inner_report);
  std::lock_guard lock(mutex_);
  (void)report;  // no virtual keyboard device exists to take it
  return Open();
}

// Index i is inner report i+1. Write is evaluated before &&, so every report is still written
// after an earlier failure.
bool VirtualKeyboard::ClearInnerReports() {
  bool all_written = true;
  for (size_t i = 0; i < inner_reports_.size(); ++i) {
    std::fill(inner_reports_[i].begin(), inner_reports_[i].end(), uint8_t{0});
    all_written = Write(inner_reports_[i], static_cast<uint8_t>(i + 1)) && all_written;
  }
  return all_written;
}

// The result of clearing is ignored, and an empty listener is not stored.
void FilterDriverLink::SetUp(VirtualKeyboard& keyboard, FilteredKeyListener listener) {
  keyboard.ClearInnerReports();
  if (listener) listeners_.push_back(std::move(listener));
}

// Clears out first, so a caller never reads data left from before the failed request.
bool FilterDriverLink::Control(uint32_t, std::span<const uint8_t>, std::vector<uint8_t>* out) {
  if (out) out->clear();
  return Connected();
}

}  // namespace corvid
