#include "core/PageReloads.h"

#include "catalogue/DeviceModeEntry.h"
#include "device/commands/DeviceCommands.h"

namespace corvid {
namespace {

constexpr PageReload kReloadOrder[] = {PageReload::kMacroList,       PageReload::kProfileList,
                                       PageReload::kButtonPage,      PageReload::kMouseLightPage,
                                       PageReload::kPerformancePage, PageReload::kMusicSettings};

// The keyboard family's profile list and light page have no controls in this program; of
// its pages only the macro list is shown, and only for the feature-report device types.
PageReloads KeyboardFamilyPages(int32_t device_type) {
  if (device_type < kFeatureResetDeviceTypeLimit) return {PageReload::kMacroList};
  return {};
}

struct Mapping {
  PageReloads operator()(const StatusRefreshed& e) const {
    if (!IsMouseDeviceType(e.device_type)) return KeyboardFamilyPages(e.last_change_device_type);
    return {PageReload::kMacroList, PageReload::kProfileList, PageReload::kMouseLightPage,
            PageReload::kPerformancePage, PageReload::kMusicSettings};
  }
  PageReloads operator()(const ProfileSwitched&) const {
    return {PageReload::kButtonPage, PageReload::kMouseLightPage, PageReload::kPerformancePage};
  }
  PageReloads operator()(const DefaultsRestored& e) const {
    // The pages follow the reset that went out, which the connection mode chose. A mouse
    // without a connection mode gets its pages reloaded as well: the settings database was
    // emptied before the task, and its profile list must not go on showing deleted profiles.
    if (IsMouseConnectionMode(e.connection_mode) || IsMouseDeviceType(e.device_type)) {
      return {PageReload::kProfileList, PageReload::kMouseLightPage, PageReload::kPerformancePage};
    }
    return KeyboardFamilyPages(e.device_type);
  }
  template <typename Other>
  PageReloads operator()(const Other&) const {
    return {};
  }
};

}  // namespace

PageReloads::PageReloads(std::initializer_list<PageReload> pages) {
  for (const PageReload page : pages) bits_ |= static_cast<uint32_t>(page);
}

std::vector<PageReload> PageReloads::InOrder() const {
  std::vector<PageReload> pages;
  for (const PageReload page : kReloadOrder) {
    if (Has(page)) pages.push_back(page);
  }
  return pages;
}

PageReloads PagesToReload(const WorkerEvent& event) { return std::visit(Mapping{}, event); }

}  // namespace corvid
