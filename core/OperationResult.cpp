#include "core/OperationResult.h"

namespace corvid {

OperationResult ResultOfSend(bool present, const SendOutcome& sent, std::wstring text) {
  OperationResult result{OperationStatus::kDone, sent, std::move(text)};
  if (!present) result.status = OperationStatus::kNoDevice;
  else if (sent.reports == 0 || !sent.AllDelivered()) result.status = OperationStatus::kNotDelivered;
  return result;
}

OperationResult ResultOfTask(const TaskOutcome& outcome, std::wstring text) {
  switch (outcome.status) {
    case TaskStatus::kQueued: return {OperationStatus::kQueued, {}, std::move(text)};
    case TaskStatus::kDropped: return {OperationStatus::kNoDevice, {}, std::move(text)};
    case TaskStatus::kTimedOut: return {OperationStatus::kTimedOut, {}, std::move(text)};
    case TaskStatus::kRan: break;
  }
  return ResultOfSend(true, outcome.sent, std::move(text));
}

}  // namespace corvid
