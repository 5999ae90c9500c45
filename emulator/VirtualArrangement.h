#pragma once
// Ready-made virtual mouse set-ups, as corvidctl's --virtual-mouse option names them.

#include <memory>
#include <optional>
#include <string_view>

#include "emulator/VirtualMouse.h"

namespace corvid {
class DeviceSet;
}

namespace corvid::emulator {

enum class VirtualArrangement {
  kCable,        // "cable": the mouse by cable only
  kReceiver,     // "receiver": the receiver, mouse switched on
  kBoth,         // "both": cable and receiver, mouse on
  kReceiverOff,  // "receiver-off": the receiver, mouse switched off
};

std::optional<VirtualArrangement> ParseVirtualArrangement(std::string_view name);

// A virtual mouse already present in the arrangement (no arrival notifications pending).
std::shared_ptr<VirtualMouse> MakeVirtualMouse(VirtualArrangement arrangement);

// Makes the arrangement and installs its backend in the device set (closing what was open).
std::shared_ptr<VirtualMouse> InstallVirtualMouse(VirtualArrangement arrangement,
                                                  DeviceSet& devices);

}  // namespace corvid::emulator
