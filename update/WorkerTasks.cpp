#include "update/WorkerTasks.h"

namespace corvid {
namespace {

// The update tasks send nothing to the mouse.
constexpr SendOutcome kNothingSent{};

void CheckFirmware(DeviceWorker& worker, UpdateContext& context, const ReleaseNumberSource& selectedRelease) {
  const std::optional<uint16_t> release = selectedRelease ? selectedRelease() : std::nullopt;
  if (!release) {
    context.latestFirmwareVersion.clear();
    return;
  }
  if (CheckFirmwareVersion(context, *release)) worker.PostTask(WorkerTask::DownloadFirmwareTool);
}

}  // namespace

void RegisterUpdateTasks(DeviceWorker& worker, UpdateContext& context, ReleaseNumberSource selectedRelease) {
  worker.SetTaskHandler(WorkerTask::CheckSoftwareVersion, [&worker, &context] {
    if (CheckSoftwareVersion(context)) worker.PostTask(WorkerTask::DownloadSoftware);
    return kNothingSent;
  });
  worker.SetTaskHandler(WorkerTask::CheckFirmwareVersion, [&worker, &context, source = std::move(selectedRelease)] {
    CheckFirmware(worker, context, source);
    return kNothingSent;
  });
  // A download that hands over ends the process inside the call; every other outcome has
  // already reached the context's view.
  worker.SetTaskHandler(WorkerTask::DownloadSoftware, [&context] {
    DownloadSoftware(context);
    return kNothingSent;
  });
  worker.SetTaskHandler(WorkerTask::DownloadFirmwareTool, [&context] {
    DownloadFirmwareTool(context);
    return kNothingSent;
  });
}

std::optional<uint16_t> SelectedReleaseNumber(const DeviceLink& link, const DeviceSet& devices) {
  uint16_t release = 0;
  if (!devices.GetReleaseNumber(link.SelectedRecord(), &release)) return std::nullopt;
  return release;
}

}  // namespace corvid
