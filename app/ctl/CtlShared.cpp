/*
 * Shared helpers that turn corvidctl's text arguments into checked numbers and an operation's
 * outcome into one printed line and an exit status. Ranged builds on ParseNumber by adding bounds
 * and an error message, and Report maps each OperationStatus to a line on out or err and a kExit
 * code.
 */
#include "app/ctl/CtlShared.h"

#include <charconv>

#include "app/ctl/CtlCommands.h"
#include "platform/Text.h"

namespace corvid::ctl {

// The whole string must be a decimal number. from_chars takes a leading minus but no plus sign or
// spaces, so "12" gives 12 and "-3" gives -3, while "12x" (ptr stops early), "" and a value past
// long long's range (ec set) give nothing.
std::optional<long long> ParseNumber(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A number within [low, high], or an error naming what it is.
std::optional<int32_t> Ranged(const std::string& text, long long low, long long high, const std::string& what,
                              std::string& error) {
  // Parsing as long long first lets the bounds catch a large value rather than a truncation. With
  // low 1 and high 5, "7" sets error to: <what> must be a number from 1 to 5, not "7".
  const auto value = ParseNumber(text);
  if (!value || *value < low || *value > high) {
    error = what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
            text + "\"";
    return std::nullopt;
  }
  return static_cast<int32_t>(*value);
}

bool ExpectArgs(const std::vector<std::string>& words, size_t count, std::string& error) {
  if (words.size() == count) return true;
  // The command is named by its first word, plus the second when there is one: words {"a", "b",
  // "c"} give "a b".
  error = "wrong number of arguments for \"" + words[0] + (words.size() > 1 ? " " + words[1] : "") + "\"";
  return false;
}

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// A stored setting's result as a line and an exit status.
int Report(const OperationResult& result, std::ostream& out, std::ostream& err, const std::string& done) {
  // Done, queued and stored-only print `done` and succeed. Every stored-but-unsent case returns
  // kExitNoMouse, and not found or invalid returns kExitUsage.
  switch (result.status) {
    case OperationStatus::kDone:
    case OperationStatus::kQueued:
    case OperationStatus::kStoredOnly:
      out << done << '\n';
      return kExitOk;
    case OperationStatus::kTimedOut:
      err << "corvidctl: stored, but the device worker did not finish in time\n";
      return kExitNoMouse;
    case OperationStatus::kNoDevice:
      err << "corvidctl: stored, but no mouse is connected: nothing was sent\n";
      return kExitNoMouse;
    case OperationStatus::kNotDelivered:
      err << "corvidctl: stored, but the mouse could not be reached (" << result.sent.delivered << " of "
          << result.sent.reports << " reports sent)\n";
      return kExitNoMouse;
    case OperationStatus::kRefused:
      err << "corvidctl: " << Utf8(result.text) << '\n';
      return kExitRefused;
    case OperationStatus::kNotFound:
      err << "corvidctl: nothing changed: not found\n";
      return kExitUsage;
    case OperationStatus::kInvalid:
      err << "corvidctl: nothing changed: a value is out of range\n";
      return kExitUsage;
  }
  return kExitUsage;
}

}  // namespace corvid::ctl
