#pragma once
// A device set wired to a virtual mouse, with the catalogue's two modes registered.

#include <algorithm>
#include <memory>
#include <string>

#include "device/DeviceSet.h"
#include "emulator/VirtualArrangement.h"

namespace corvid::testing {

inline constexpr int32_t kMouseType = 601;

struct VirtualRig {
  explicit VirtualRig(emulator::VirtualArrangement arrangement, const std::wstring& cable_interface = L"",
                      const std::wstring& receiver_interface = L"")
      : mouse(emulator::MakeVirtualMouse(arrangement)), devices(mouse->Backend()) {
    devices.RegisterMode(emulator::kVirtualVid, emulator::kCablePid, 0x0100,
                         L"Ardenza V4 Max Gaming Mouse", kMouseType, kModeCable, cable_interface);
    devices.RegisterMode(emulator::kVirtualVid, emulator::kReceiverPid, 0x0100,
                         L"Ardenza V4 Max Gaming Mouse", kMouseType, kModeReceiver,
                         receiver_interface);
  }

  // A refresh followed by what the view update does to the set.
  void Connect() {
    devices.Rebuild();
    devices.SetCurrentDeviceType(kMouseType);
  }

  size_t OutReportsTo(emulator::Identity identity) const {
    const auto reports = mouse->Reports();
    return std::count_if(reports.begin(), reports.end(), [&](const emulator::RecordedReport& r) {
      return r.identity == identity && r.kind == emulator::ReportKind::kOut;
    });
  }

  std::shared_ptr<emulator::VirtualMouse> mouse;
  DeviceSet devices;
};

}  // namespace corvid::testing
