#pragma once
// The catalogue and layout files of an installation: the readers of DeviceCatalogue.h and
// DeviceLayout.h applied to the environment's program folder and language.

#include <cstdint>
#include <string>

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/DeviceLayout.h"
#include "platform/Environment.h"

namespace corvid {

// config.xml of the program folder.
DataFileResult LoadInstalledCatalogue(const Environment& environment, ModeRegistry& registry, CatalogueView* view,
                                      DeviceCatalogue& catalogue);

// layouts/<device_info>.xml of the program folder, button names in the environment's language.
DataFileResult LoadInstalledLayout(const Environment& environment, const std::wstring& device_info,
                                   int32_t device_type, LayoutView* view, DeviceLayout& layout);

}  // namespace corvid
