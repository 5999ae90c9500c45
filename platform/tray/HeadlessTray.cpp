/*
 * Host switching for the headless tray, and the tooltip cut to 127 characters.
 */
#include "platform/tray/TrayIcon.h"

namespace corvid {

void HeadlessTray::SetHost(bool present) {
  if (host_ == present) return;
  host_ = present;
  Send({TrayEventKind::kHostChanged});
}

std::wstring TrayTooltip(const std::wstring& tooltip) { return tooltip.substr(0, 127); }

}  // namespace corvid
