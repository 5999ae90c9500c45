#pragma once
// Tasks 19-22 plugged into the device worker. A check that finds something newer posts its
// download behind it, so everything from the first request to the hand-over runs on the
// worker thread, one task per step, and never while no device is present (the worker drops
// those tasks).

#include <cstdint>
#include <functional>
#include <optional>

#include "device/DeviceLink.h"
#include "device/DeviceSet.h"
#include "device/worker/DeviceWorker.h"
#include "update/UpdateTasks.h"

namespace corvid {

// The installed firmware version for task 20, read when the task runs. Empty when no device
// record is selected: then the firmware check asks nobody, since any answer would look newer
// than an unknown version.
using ReleaseNumberSource = std::function<std::optional<uint16_t>()>;

// Call before the worker starts. `context` is read and written on the worker thread from
// then on and must outlive it.
void RegisterUpdateTasks(DeviceWorker& worker, UpdateContext& context, ReleaseNumberSource selectedRelease);

// The release number of the link's selected record; empty before a selection or when the
// record is gone.
std::optional<uint16_t> SelectedReleaseNumber(const DeviceLink& link, const DeviceSet& devices);

}  // namespace corvid
