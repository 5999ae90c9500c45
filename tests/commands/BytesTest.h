#pragma once
// Report bytes in tests as hex strings, so a failure shows the wire.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace corvid::testing {

inline std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    out += buf;
  }
  return out;
}

// The bytes from `first` to `last` inclusive.
template <typename Frame>
std::string HexRange(const Frame& frame, size_t first, size_t last) {
  return Hex(std::span<const uint8_t>(frame.data() + first, last - first + 1));
}

template <typename Frame>
bool AllZeroFrom(const Frame& frame, size_t first) {
  for (size_t i = first; i < frame.size(); ++i)
    if (frame[i] != 0) return false;
  return true;
}

}  // namespace corvid::testing
