#pragma once
// Which pages show the settings database again after a worker event. The worker only says
// what happened; this table is the receiving side's decision, kept here so that every front
// end (and its tests) reloads the same pages in the same order.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "device/worker/WorkerEvents.h"

namespace corvid {

// In the order the pages are reloaded.
enum class PageReload : uint32_t {
  kMacroList = 1u << 0,
  kProfileList = 1u << 1,
  kButtonPage = 1u << 2,
  kMouseLightPage = 1u << 3,
  kPerformancePage = 1u << 4,
  kMusicSettings = 1u << 5,
};

class PageReloads {
 public:
  PageReloads() = default;
  PageReloads(std::initializer_list<PageReload> pages);

  bool Has(PageReload page) const { return (bits_ & static_cast<uint32_t>(page)) != 0; }
  bool Empty() const { return bits_ == 0; }
  // The pages in reload order.
  std::vector<PageReload> InOrder() const;

  bool operator==(const PageReloads&) const = default;

 private:
  uint32_t bits_ = 0;
};

// Status refreshed (task 5): a mouse reloads the macro list, profile list, light page,
// performance page and music settings; the keyboard family only its macro list, and only
// after a change of a device type below 200.
// Profile switched (task 12): button page, light page, performance page.
// Defaults restored (task 10): a mouse (by its connection mode or its device type) reloads
// the profile list, light page and performance page; the keyboard family below type 200 its
// macro list.
// Every other event reloads nothing.
PageReloads PagesToReload(const WorkerEvent& event);

}  // namespace corvid
