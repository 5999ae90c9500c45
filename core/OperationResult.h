#pragma once
// What a user operation reports back, for the caller to show: the window as a message or a
// wait dialog, corvidctl as a line and an exit status.

#include <string>

#include "core/DeviceSession.h"
#include "device/commands/DeviceCommands.h"

namespace corvid {

enum class OperationStatus {
  kDone,          // stored, and the mouse took every report
  kQueued,        // stored, and the task is queued: the worker's events tell how it ends
  kStoredOnly,    // stored; this connection needs nothing sent
  kNoDevice,      // stored, but no mouse was present: nothing was sent
  kNotDelivered,  // stored, but the mouse did not take every report (`sent` says how many)
  kTimedOut,      // stored, but the worker did not finish in time
  kRefused,       // nothing changed: at least one button must keep the left click
  kNotFound,      // nothing changed: no such profile or macro
  kInvalid,       // nothing changed: a value out of its range
};

struct OperationResult {
  OperationStatus status = OperationStatus::kDone;
  SendOutcome sent;
  // What the caller shows with it: the new setting's text, or why nothing changed.
  std::wstring text;
};

// The result of a stored setting whose task ran (or was queued, dropped or not finished).
// A task that ran but got no report to the mouse, or not all of them, did not deliver.
OperationResult ResultOfTask(const TaskOutcome& outcome, std::wstring text = {});

// The result of a send made on the caller's thread (no task): `present` says whether a
// device was there to take it.
OperationResult ResultOfSend(bool present, const SendOutcome& sent, std::wstring text = {});

}  // namespace corvid
