#pragma once
// The two tray backends as the combined tray drives them (not for other callers).

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/tray/TrayIcon.h"

namespace corvid {

class StatusNotifierTray : public TrayIcon {
 public:
  // `on_watcher` hears on the tray's thread whether a watcher took the item.
  StatusNotifierTray(TrayIconSetup setup, std::function<void(bool)> on_watcher = {});
  ~StatusNotifierTray() override;
  void Show() override;
  void Remove() override;
  bool HostPresent() const override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class XEmbedTray : public TrayIcon {
 public:
  XEmbedTray(TrayIconSetup setup, std::string display_name);
  ~XEmbedTray() override;
  void Show() override;
  void Remove() override;
  bool HostPresent() const override;
  // While another tray shows the icon this one stays undocked.
  void SetStandingBy(bool standing_by);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvid
