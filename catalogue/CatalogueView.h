#pragma once
// What the catalogue reader shows while it reads config.xml. The main window implements it
// with the device selector and its title, version and notice labels; corvidctl and the
// tests implement it without a window.

#include <cstdint>
#include <string>

namespace corvid {

class CatalogueView {
 public:
  virtual ~CatalogueView() = default;

  // Once per catalogued mouse, before its modes are read. The entry starts not connected
  // (the device list refresh connects it later).
  virtual void AddDevice(const std::wstring& name, int32_t device_type) = 0;

  // The software caption, "Ver: <version>" and the copyright notice. Each is called only
  // when the file gave that element, so the labels otherwise keep their texts.
  virtual void SetTitleText(const std::wstring& caption) = 0;
  virtual void SetVersionText(const std::wstring& text) = 0;
  virtual void SetNoticeText(const std::wstring& info) = 0;

  // Always the last call, whether or not the file could be read: hot-plug notifications
  // start now that the catalogue they are matched against exists.
  virtual void RegisterDeviceNotifications() = 0;
};

}  // namespace corvid
