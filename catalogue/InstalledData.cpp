#include "catalogue/InstalledData.h"

#include "app/LanguageText.h"
#include "app/ProcessEnv.h"

namespace corvid {

DataFileResult LoadInstalledCatalogue(ModeRegistry& registry, CatalogueView* view, DeviceCatalogue& catalogue) {
  return LoadDeviceCatalogue(CatalogueFilePath(GetProgramFolder()), registry, view, catalogue);
}

DataFileResult LoadInstalledLayout(const std::wstring& device_info, int32_t device_type, LayoutView* view,
                                   DeviceLayout& layout) {
  return LoadDeviceLayout(LayoutFilePath(GetProgramFolder(), device_info), device_type, view,
                          [](int number) { return Text(number); }, layout);
}

}  // namespace corvid
