#include "app/ctl/CtlShared.h"

#include <charconv>

#include "app/LanguageText.h"
#include "app/ctl/CtlCommands.h"
#include "app/ctl/CtlSession.h"

namespace corvid::ctl {

std::optional<long long> ParseNumber(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int32_t> Ranged(const std::string& text, long long low, long long high, const std::string& what,
                              std::string& error) {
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
  error = "wrong number of arguments for \"" + words[0] + (words.size() > 1 ? " " + words[1] : "") + "\"";
  return false;
}

std::wstring LabelText(int number, const wchar_t* fallback) {
  std::wstring text = Text(number);
  return text.empty() && fallback ? fallback : text;
}

int ReportSend(const TaskResult& result, std::ostream& out, std::ostream& err, const std::string& done) {
  if (!result.finished) {
    err << "corvidctl: stored, but the device worker did not finish in time\n";
    return kExitNoMouse;
  }
  if (!result.ran) {
    err << "corvidctl: stored, but no mouse is connected: nothing was sent\n";
    return kExitNoMouse;
  }
  if (result.sent.reports == 0 || !result.sent.AllDelivered()) {
    err << "corvidctl: stored, but the mouse could not be reached (" << result.sent.delivered << " of "
        << result.sent.reports << " reports sent)\n";
    return kExitNoMouse;
  }
  out << done << '\n';
  return kExitOk;
}

}  // namespace corvid::ctl
