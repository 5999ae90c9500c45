/*
 * Reads config.xml into a DeviceCatalogue. LoadDeviceCatalogue empties the catalogue, and
 * ReadCatalogue walks config, then device.info, whose mouse elements ReadMouse turns into one
 * model plus one row per mode, then software, which ReadSoftware reads. Each FindElem searches on
 * from the last match at the current level, and IntoElem and OutOfElem step into and back out of
 * an element, so the calls must stay paired and in document order. The Find functions scan the
 * rows linearly and return pointers into the vector they were given.
 */
#include "catalogue/DeviceCatalogue.h"

#include "catalogue/XmlAttributes.h"
#include "xml/XmlDocument.h"

namespace corvid {

using detail::DecimalAttrib;
using detail::HexAttrib;

namespace {

// Reads the modes of the mouse element at the current position.
void ReadMouse(XmlDocument& doc, ModeRegistry& registry, CatalogueView* view, DeviceCatalogue& catalogue) {
  // The view learns of the model before its modes, while the model itself is appended only after
  // all of them.
  CatalogueModel model;
  model.name = doc.GetAttrib(L"name");
  model.device_type = DecimalAttrib(doc, L"device_type");
  model.device_info = doc.GetAttrib(L"device_info");
  if (view) view->AddDevice(model.name, model.device_type);

  doc.IntoElem();
  while (doc.FindElem(L"mode")) {
    // Each row repeats the model's name, type and layout base name, so a row found by a lookup
    // stands on its own.
    DeviceModeEntry row;
    row.name = model.name;
    row.device_type = model.device_type;
    row.device_info = model.device_info;
    row.mode = DecimalAttrib(doc, L"value");
    row.desc = doc.GetAttrib(L"desc");
    row.vid = HexAttrib(doc, L"vid");
    row.pid = HexAttrib(doc, L"pid");
    row.rev = HexAttrib(doc, L"rev");
    row.hid_interface = doc.GetAttrib(L"hid_interface");
    catalogue.rows.push_back(row);
    // The registry receives the modes in the same order as catalogue.rows.
    registry.RegisterMode(row.vid, row.pid, row.rev, row.name, row.device_type, row.mode, row.hid_interface);
  }
  doc.OutOfElem();
  // A mouse with no mode elements is still listed as a model, but it has no rows and nothing is
  // registered for it.
  catalogue.models.push_back(std::move(model));
}

void ReadDeviceList(XmlDocument& doc, ModeRegistry& registry, CatalogueView* view, DeviceCatalogue& catalogue) {
  doc.IntoElem();
  // Keyboards are another product family; the position stays on the last one, so only
  // mice listed after every keyboard are seen.
  while (doc.FindElem(L"keyboard")) {
  }
  while (doc.FindElem(L"mouse")) ReadMouse(doc, registry, view, catalogue);
  doc.OutOfElem();
}

void ReadSoftware(XmlDocument& doc, CatalogueView* view, SoftwareInfo& software) {
  software.caption = doc.GetAttrib(L"caption");
  software.version = doc.GetAttrib(L"version");
  if (view) {
    view->SetTitleText(software.caption);
    view->SetVersionText(VersionLabel(software.version));
  }
  doc.IntoElem();
  // Each search continues after the previous match, so a store element placed before website is
  // passed over once website is found.
  if (doc.FindElem(L"website")) software.website_url = doc.GetAttrib(L"url");
  if (doc.FindElem(L"store")) software.store_url = doc.GetAttrib(L"url");
  if (doc.FindElem(L"upgrade")) software.upgrade_url = doc.GetAttrib(L"url");
  if (doc.FindElem(L"copyright")) {
    software.copyright = doc.GetAttrib(L"info");
    if (view) view->SetNoticeText(software.copyright);
  }
  doc.OutOfElem();
}

DataFileResult ReadCatalogue(const std::wstring& path, ModeRegistry& registry, CatalogueView* view,
                             DeviceCatalogue& catalogue) {
  XmlDocument doc;
  const DataFileResult loaded = detail::LoadDataFile(doc, path);
  // A failed load returns before anything is added, so the emptied catalogue stays empty.
  if (loaded != DataFileResult::kLoaded) return loaded;
  if (!doc.FindElem(L"config")) return DataFileResult::kNoRoot;
  doc.IntoElem();
  // Without a device list, software is searched from the first child of config instead.
  if (doc.FindElem(L"device.info")) ReadDeviceList(doc, registry, view, catalogue);
  if (doc.FindElem(L"software")) ReadSoftware(doc, view, catalogue.software);
  // Also kLoaded when config has neither device.info nor software; the catalogue is then empty.
  return DataFileResult::kLoaded;
}

}  // namespace

DataFileResult LoadDeviceCatalogue(const std::wstring& path, ModeRegistry& registry, CatalogueView* view,
                                   DeviceCatalogue& catalogue) {
  // Emptied first so that no models or rows of an earlier read survive a failed or partial read.
  catalogue = DeviceCatalogue{};
  const DataFileResult result = ReadCatalogue(path, registry, view, catalogue);
  // Called after the read whatever its result, and even without models.
  if (view) view->RegisterDeviceNotifications();
  return result;
}

// Plain concatenation with no separator added, so the folder must already end with one.
std::wstring CatalogueFilePath(const std::wstring& program_folder) { return program_folder + L"config.xml"; }

const DeviceModeEntry* FindRowByDeviceType(const std::vector<DeviceModeEntry>& rows, int32_t device_type) {
  for (const DeviceModeEntry& row : rows) {
    // The pointer is into `rows` and becomes invalid once that vector is reassigned, for example
    // by the next LoadDeviceCatalogue.
    if (row.device_type == device_type) return &row;
  }
  return nullptr;
}

const DeviceModeEntry* FindRowByInterfacePath(const std::vector<DeviceModeEntry>& rows,
                                              const std::wstring& device_path) {
  for (const DeviceModeEntry& row : rows) {
    // An exact, case-sensitive substring test; an empty hid_interface matches at position 0 of any
    // path, so such a row shadows every row after it.
    if (device_path.find(row.hid_interface) != std::wstring::npos) return &row;
  }
  return nullptr;
}

std::wstring VersionLabel(const std::wstring& version) { return L"Ver: " + version; }

}  // namespace corvid
