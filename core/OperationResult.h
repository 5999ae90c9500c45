#pragma once
// What a user operation reports back, for the caller to show: the window as a message or a
// wait dialog, corvidctl as a line and an exit status.

#include <functional>
#include <optional>
#include <string>
#include <utility>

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
  kNotStored,     // the setting could not be stored (text says why): nothing was sent
};

struct OperationResult {
  OperationStatus status = OperationStatus::kDone;
  SendOutcome sent;
  // What the caller shows with it: the new setting's text, or why nothing changed.
  std::wstring text;
  // Part of the operation that could not be stored although the rest went as `status` says
  // (the settings file during a reset, say), in words for the user; empty when none.
  std::wstring storage_problem;
};

// A result with nothing sent: what happened and the text the caller shows with it.
inline OperationResult Outcome(OperationStatus status, std::wstring text = {}) {
  return {status, {}, std::move(text), {}};
}

// The result of a stored setting whose task ran (or was queued, dropped or not finished).
// A task that ran but got no report to the mouse, or not all of them, did not deliver.
OperationResult ResultOfTask(const TaskOutcome& outcome, std::wstring text = {});

// The result of a send made on the caller's thread (no task): `present` says whether a
// device was there to take it.
OperationResult ResultOfSend(bool present, const SendOutcome& sent, std::wstring text = {});

// Whether the settings database can be used: what its last open found (a file moved aside
// counts as usable, with the backup named).
StoreStatus SettingsStatus(DeviceSession& session);

// kNotStored in the store's words, when the settings database cannot be used.
std::optional<OperationResult> UnusableSettings(DeviceSession& session);

// Stores with `store` and then runs `task`, which sends what was stored. The settings file's
// write lock is held from the first write until the task has run (a waiting session) or is
// queued, so another program storing the same rows meanwhile can never have this task send
// its values; the writes count only together. Nothing is sent when storing fails: kNotStored
// says why (the database, or a profile without the rows).
OperationResult StoreAndRun(DeviceSession& session, const std::function<ConfigWrite()>& store, WorkerTask task,
                            std::wstring text = {});

}  // namespace corvid
