/*
 * Walks a HID report descriptor item by item. It tracks the current usage page (with a push/pop
 * stack), the first local usage seen since the last main item, and the collection nesting depth.
 * Each Collection item opened at depth zero yields one HidUsage built from those tracked values,
 * and End Collection lowers the depth. Parsing stops with false as soon as an item's declared
 * length runs past the buffer.
 */
#include "platform/hotplug/ReportDescriptor.h"

namespace corvid::hid {
namespace {

// Prefix of a long item; the byte after it gives that item's data length.
constexpr uint8_t kLongItemPrefix = 0xFE;

enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };

// Tags, by item type.
constexpr uint8_t kMainCollection = 0x0A;
constexpr uint8_t kMainEndCollection = 0x0C;
constexpr uint8_t kGlobalUsagePage = 0x00;
constexpr uint8_t kGlobalPush = 0x0A;
constexpr uint8_t kGlobalPop = 0x0B;
constexpr uint8_t kLocalUsage = 0x00;

uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  // Example: the bytes 02 FF give 0xFF02, and an empty span gives 0.
  for (size_t i = 0; i < bytes.size(); ++i) value |= uint32_t(bytes[i]) << (8 * i);
  return value;
}

}  // namespace

bool ParseTopLevelCollections(std::span<const uint8_t> descriptor, std::vector<HidUsage>* usages) {
  uint16_t usage_page = 0;
  std::vector<uint16_t> pushed_pages;
  // Local state, cleared after every main item.
  bool has_usage = false;
  uint32_t first_usage = 0;
  bool first_usage_extended = false;
  int depth = 0;

  size_t pos = 0;
  while (pos < descriptor.size()) {
    const uint8_t prefix = descriptor[pos];
    if (prefix == kLongItemPrefix) {
      // Long items carry nothing this reader needs; skip data size + 3 header bytes.
      if (pos + 1 >= descriptor.size()) return false;
      // The header is the prefix, the size byte and the tag byte, so a long item with 2 data bytes
      // spans 5 bytes.
      const size_t end = pos + 3 + descriptor[pos + 1];
      if (end > descriptor.size()) return false;
      pos = end;
      continue;
    }
    // Size code 3 means four data bytes, so codes 0, 1, 2 and 3 map to 0, 1, 2 and 4 bytes.
    const size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
    const uint8_t type = (prefix >> 2) & 0x03;
    const uint8_t tag = prefix >> 4;
    if (pos + 1 + size > descriptor.size()) return false;
    // Example: prefix 0x06 is a two-byte global item with tag 0 (Usage Page), and with data 02 FF
    // it sets the page to 0xFF02.
    const uint32_t data = LittleEndian(descriptor.subspan(pos + 1, size));
    pos += 1 + size;

    if (type == kGlobal) {
      if (tag == kGlobalUsagePage) usage_page = static_cast<uint16_t>(data);
      else if (tag == kGlobalPush) pushed_pages.push_back(usage_page);
      else if (tag == kGlobalPop && !pushed_pages.empty()) {
        usage_page = pushed_pages.back();
        pushed_pages.pop_back();
      }
    } else if (type == kLocal) {
      // Only the first usage before a main item counts; later ones are ignored until the next main
      // item clears the flag.
      if (tag == kLocalUsage && !has_usage) {
        has_usage = true;
        first_usage = data;
        first_usage_extended = size == 4;
      }
    } else if (type == kMain) {
      if (tag == kMainCollection) {
        if (depth == 0) {
          HidUsage usage;
          // Example: a four-byte usage 0xFF020002 yields page 0xFF02 and usage 2, whatever the
          // current Usage Page is.
          if (first_usage_extended) {
            usage.usage_page = static_cast<uint16_t>(first_usage >> 16);
            usage.usage = static_cast<uint16_t>(first_usage & 0xFFFF);
          } else {
            usage.usage_page = usage_page;
            usage.usage = static_cast<uint16_t>(first_usage);
          }
          usages->push_back(usage);
        }
        // Nested collections raise the depth without adding usages, so only top-level collections
        // are reported.
        ++depth;
      } else if (tag == kMainEndCollection && depth > 0) {
        --depth;
      }
      has_usage = false;
      first_usage = 0;
      first_usage_extended = false;
    }
  }
  return true;
}

}  // namespace corvid::hid
