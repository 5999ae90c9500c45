/*
 * Applies the generic readers to the environment's program folder, with the environment's Text as
 * the button label lookup.
 */
#include "catalogue/InstalledData.h"

namespace corvid {

DataFileResult LoadInstalledCatalogue(const Environment& environment, ModeRegistry& registry, CatalogueView* view,
                                      DeviceCatalogue& catalogue) {
  return LoadDeviceCatalogue(CatalogueFilePath(environment.program_folder), registry, view, catalogue);
}

DataFileResult LoadInstalledLayout(const Environment& environment, const std::wstring& device_info,
                                   int32_t device_type, LayoutView* view, DeviceLayout& layout) {
  // An empty path from LayoutFilePath makes LoadDataFile report kMissing. The lambda holds the
  // environment by reference and is used only while LoadDeviceLayout runs.
  return LoadDeviceLayout(LayoutFilePath(environment.program_folder, device_info), device_type, view,
                          [&environment](int number) { return environment.Text(number); }, layout);
}

}  // namespace corvid
