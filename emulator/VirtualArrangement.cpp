/*
 * Maps the names of ready-made set-ups to VirtualArrangement values and builds a VirtualMouse
 * already in that state, optionally installing its backend in a DeviceSet. Presence is set with
 * Attach, which raises no notifications, so the program finds the devices by enumeration.
 */
#include "emulator/VirtualArrangement.h"

#include "device/DeviceSet.h"

namespace corvid::emulator {

std::optional<VirtualArrangement> ParseVirtualArrangement(std::string_view name) {
  if (name == "cable") return VirtualArrangement::kCable;
  if (name == "receiver") return VirtualArrangement::kReceiver;
  if (name == "both") return VirtualArrangement::kBoth;
  if (name == "receiver-off") return VirtualArrangement::kReceiverOff;
  return std::nullopt;
}

// Every arrangement except cable attaches the receiver, and only cable and both attach the cable.
// For example, receiver-off gives the receiver alone with the mouse switched off.
std::shared_ptr<VirtualMouse> MakeVirtualMouse(VirtualArrangement arrangement) {
  auto mouse = VirtualMouse::Create();
  const bool cable = arrangement == VirtualArrangement::kCable || arrangement == VirtualArrangement::kBoth;
  const bool receiver = arrangement != VirtualArrangement::kCable;
  if (cable) mouse->Attach(Identity::kCable);
  if (receiver) mouse->Attach(Identity::kReceiver);
  mouse->SetMouseOn(arrangement != VirtualArrangement::kReceiverOff);
  return mouse;
}

std::shared_ptr<VirtualMouse> InstallVirtualMouse(VirtualArrangement arrangement,
                                                  DeviceSet& devices) {
  auto mouse = MakeVirtualMouse(arrangement);
  devices.SetBackend(mouse->Backend());
  return mouse;
}

}  // namespace corvid::emulator
