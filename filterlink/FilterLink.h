#pragma once
// The link to a keyboard filter driver and the writer for a virtual HID keyboard. Linux has
// neither driver: the link is set up at start like on the platform that has them, its opens
// fail quietly, and nothing is ever read from or written to a device. What remains real is
// the shape of a virtual keyboard report, kept so that a driver could be plugged in later.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace corvid {

// One 64-byte output report of the virtual keyboard: byte 0 is the report id 5; with an
// inner report number, byte 1 holds it and at most 62 data bytes follow, else at most 63
// data bytes start at byte 1. Longer data is cut; the rest is zero.
inline constexpr size_t kVirtualReportSize = 64;
std::array<uint8_t, kVirtualReportSize> BuildVirtualKeyboardReport(std::span<const uint8_t> data, uint8_t inner_report);

class VirtualKeyboard {
 public:
  // The inner reports 1 to 4 and their sizes.
  static constexpr std::array<size_t, 4> kInnerReportSizes = {33, 4, 2, 2};

  // Builds the report and writes it to the device; false when no device is open, which is
  // always the case here.
  bool Write(std::span<const uint8_t> data, uint8_t inner_report);
  // Clears the four inner reports and writes each; true only when every write went through.
  bool ClearInnerReports();
  bool Open() const { return false; }

  const std::vector<uint8_t>& InnerReport(size_t number) const { return inner_reports_.at(number - 1); }

 private:
  std::mutex mutex_;
  std::array<std::vector<uint8_t>, 4> inner_reports_{std::vector<uint8_t>(33), std::vector<uint8_t>(4),
                                                     std::vector<uint8_t>(2), std::vector<uint8_t>(2)};
};

// A key event a filter driver would report.
struct FilteredKey {
  uint16_t scan_code = 0;
  bool release = false;
};
using FilteredKeyListener = std::function<void(const FilteredKey&)>;

class FilterDriverLink {
 public:
  // The start-up set-up: the virtual keyboard's inner reports cleared, `listener` registered,
  // the control device opened for reading, writing and both. Opens nothing on this system;
  // nothing is reported and the program runs on.
  void SetUp(VirtualKeyboard& keyboard, FilteredKeyListener listener);

  // Whether any of the three handles is open (never here).
  bool Connected() const { return false; }
  size_t ListenerCount() const { return listeners_.size(); }
  // The control request; false without a connection.
  bool Control(uint32_t code, std::span<const uint8_t> in, std::vector<uint8_t>* out);

 private:
  std::vector<FilteredKeyListener> listeners_;
};

}  // namespace corvid
