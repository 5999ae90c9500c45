#pragma once
// Pieces every corvidctl command uses: checked numbers, argument counts, label texts and the
// report of a task sent to the mouse.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvid::ctl {

struct TaskResult;

// The whole text as a decimal number; nothing for anything else.
std::optional<long long> ParseNumber(const std::string& text);
// A number within [low, high], or an error naming what it is.
std::optional<int32_t> Ranged(const std::string& text, long long low, long long high, const std::string& what,
                              std::string& error);
bool ExpectArgs(const std::vector<std::string>& words, size_t count, std::string& error);
// A label's text in the current language, or the built-in name when the language file
// has none.
std::wstring LabelText(int number, const wchar_t* fallback);
// What a stored-then-sent command prints, and its exit status.
int ReportSend(const TaskResult& result, std::ostream& out, std::ostream& err, const std::string& done);

}  // namespace corvid::ctl
