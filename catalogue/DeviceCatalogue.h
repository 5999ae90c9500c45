#pragma once
// The device catalogue: which mouse models the program supports, under which USB identity
// each model is seen in each connection mode, which layout file describes it, and the
// software's own caption, version and addresses. Read once per run from config.xml in the
// program folder; the program writes nothing there.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/CatalogueView.h"
#include "catalogue/DataFileResult.h"
#include "catalogue/DeviceModeEntry.h"

namespace corvid {

// One entry of the device selector: every catalogued mouse, with or without modes.
struct CatalogueModel {
  std::wstring name;
  int32_t device_type = 0;
  std::wstring device_info;  // base name of the layout file
};

struct SoftwareInfo {
  std::wstring caption;
  std::wstring version;
  std::wstring website_url;
  std::wstring store_url;
  std::wstring upgrade_url;  // base address of the software update check
  std::wstring copyright;
};

struct DeviceCatalogue {
  std::vector<CatalogueModel> models;
  std::vector<DeviceModeEntry> rows;  // all modes of the first mouse, then the second, ...
  SoftwareInfo software;
};

// Reads the catalogue at `path` into `catalogue` (emptied first), registering each mode
// with `registry` and reporting to `view` (may be null) in document order. Elements are
// found only in the order config > device.info (keyboard ..., mouse > mode ...) > software
// > website, store, upgrade, copyright; a misplaced element is skipped rather than
// searched for. A file that cannot be used leaves the catalogue empty; the view's
// RegisterDeviceNotifications runs in every case.
DataFileResult LoadDeviceCatalogue(const std::wstring& path, ModeRegistry& registry, CatalogueView* view,
                                   DeviceCatalogue& catalogue);

// program_folder + "config.xml"; the folder ends with "/".
std::wstring CatalogueFilePath(const std::wstring& program_folder);

// The first row whose device_type matches, or null.
const DeviceModeEntry* FindRowByDeviceType(const std::vector<DeviceModeEntry>& rows, int32_t device_type);

// The first row whose hid_interface occurs in `device_path` (an empty hid_interface
// occurs in every path), or null. Matching is exact; callers that compare against
// upper-cased paths pass the upper-cased path.
const DeviceModeEntry* FindRowByInterfacePath(const std::vector<DeviceModeEntry>& rows,
                                              const std::wstring& device_path);

// The text "Ver: <version>" shown in the version label.
std::wstring VersionLabel(const std::wstring& version);

}  // namespace corvid
