/*
 * Maps store and worker outcomes to an OperationResult, and runs the store-then-send sequence
 * inside one settings transaction. StoreAndRun checks the database, opens the transaction, stores,
 * runs the task while the transaction is still open, and commits last. A failure before the task
 * is kNotStored with nothing sent; a failed commit after the task is still kNotStored, but it
 * carries what the task sent.
 */
#include "core/OperationResult.h"

#include "platform/Text.h"

namespace corvid {
namespace {

// The store's words for its last failure, or for its open when no statement failed since.
std::wstring StoreProblem(SettingsStore& store) {
  // A last failure that is still usable means no statement failed, so the open's status is
  // described instead.
  const StoreStatus failure = store.LastFailure();
  return DescribeStoreStatus(failure.Usable() ? store.Status() : failure);
}

OperationResult NotStored(std::wstring text, SendOutcome sent = {}) {
  return {OperationStatus::kNotStored, sent, std::move(text), {}};
}

OperationResult StoreFailure(DeviceSession& session, ConfigWrite write) {
  // kNoRow names the current profile in the message; any other failed write is told in the store's
  // words.
  if (write == ConfigWrite::kNoRow) {
    return NotStored(L"profile " + IntToWide(session.CurrentProfile()) +
                     L" has no configuration rows for this setting: nothing was stored or sent");
  }
  return NotStored(L"the setting could not be stored, nothing was sent: " + StoreProblem(session.Store()));
}

}  // namespace

OperationResult ResultOfSend(bool present, const SendOutcome& sent, std::wstring text) {
  OperationResult result{OperationStatus::kDone, sent, std::move(text), {}};
  // A missing device wins over the send; a send with zero reports counts as not delivered even
  // though no report failed.
  if (!present) result.status = OperationStatus::kNoDevice;
  else if (sent.reports == 0 || !sent.AllDelivered()) result.status = OperationStatus::kNotDelivered;
  return result;
}

OperationResult ResultOfTask(const TaskOutcome& outcome, std::wstring text) {
  switch (outcome.status) {
    case TaskStatus::kQueued: return Outcome(OperationStatus::kQueued, std::move(text));
    case TaskStatus::kDropped: return Outcome(OperationStatus::kNoDevice, std::move(text));
    case TaskStatus::kTimedOut: return Outcome(OperationStatus::kTimedOut, std::move(text));
    case TaskStatus::kRan: break;
  }
  return ResultOfSend(true, outcome.sent, std::move(text));
}

StoreStatus SettingsStatus(DeviceSession& session) { return session.Store().Status(); }

std::optional<OperationResult> UnusableSettings(DeviceSession& session) {
  const StoreStatus status = SettingsStatus(session);
  if (status.Usable()) return std::nullopt;
  return NotStored(DescribeStoreStatus(status));
}

OperationResult StoreAndRun(DeviceSession& session, const std::function<ConfigWrite()>& store, WorkerTask task,
                            std::wstring text) {
  if (auto unusable = UnusableSettings(session)) return *unusable;
  SettingsTransaction transaction(session.Store());
  // A transaction that could not start is reported as a failed write.
  if (!transaction.IsActive()) return StoreFailure(session, ConfigWrite::kFailed);
  const ConfigWrite stored = store();
  if (stored != ConfigWrite::kStored) return StoreFailure(session, stored);
  const TaskOutcome outcome = session.RunTask(task);
  // The commit comes after the task, so a failed commit can follow reports that may already have
  // reached the mouse; their counts stay in the result.
  if (!transaction.Commit()) {
    return NotStored(L"the setting was sent but could not be stored: " + StoreProblem(session.Store()), outcome.sent);
  }
  return ResultOfTask(outcome, std::move(text));
}

}  // namespace corvid
