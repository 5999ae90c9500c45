// The StatusNotifierItem first; the XEmbed icon only while no watcher has taken the item, so
// a desktop with both never shows two icons.

#include "platform/tray/TrayBackends.h"

namespace corvid {

namespace {

class DesktopTray : public TrayIcon {
 public:
  DesktopTray(TrayIconSetup setup, std::string display_name) {
    // The XEmbed icon waits until the item has had its chance with a watcher.
    xembed_ = std::make_unique<XEmbedTray>(setup, std::move(display_name));
    xembed_->SetStandingBy(true);
    item_ = std::make_unique<StatusNotifierTray>(std::move(setup), [this](bool taken) { xembed_->SetStandingBy(taken); });
  }
  ~DesktopTray() override {
    item_.reset();  // its thread calls into xembed_ until it ends
    xembed_.reset();
  }

  void Show() override {
    item_->Show();
    xembed_->Show();
  }
  void Remove() override {
    item_->Remove();
    xembed_->Remove();
  }
  bool HostPresent() const override { return item_->HostPresent() || xembed_->HostPresent(); }

 private:
  std::unique_ptr<XEmbedTray> xembed_;
  std::unique_ptr<StatusNotifierTray> item_;
};

}  // namespace

std::unique_ptr<TrayIcon> MakeDesktopTray(TrayIconSetup setup, std::string display_name) {
  return std::make_unique<DesktopTray>(std::move(setup), std::move(display_name));
}

}  // namespace corvid
