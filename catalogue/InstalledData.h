#pragma once
// The catalogue and layout files of this installation: the readers of DeviceCatalogue.h
// and DeviceLayout.h applied to the program folder and the current language.

#include <cstdint>
#include <string>

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/DeviceLayout.h"

namespace corvid {

// config.xml of the program folder.
DataFileResult LoadInstalledCatalogue(ModeRegistry& registry, CatalogueView* view, DeviceCatalogue& catalogue);

// layouts/<device_info>.xml of the program folder, button names in the current language.
DataFileResult LoadInstalledLayout(const std::wstring& device_info, int32_t device_type, LayoutView* view,
                                   DeviceLayout& layout);

}  // namespace corvid
