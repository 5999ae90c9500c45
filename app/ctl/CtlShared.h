#pragma once
// Pieces every corvidctl command uses: checked numbers, argument counts, text output and the
// line and exit status of an operation's result.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/OperationResult.h"

namespace corvid::ctl {

// The whole text as a decimal number; nothing for anything else.
std::optional<long long> ParseNumber(const std::string& text);
// A number within [low, high], or an error naming what it is.
std::optional<int32_t> Ranged(const std::string& text, long long low, long long high, const std::string& what,
                              std::string& error);
bool ExpectArgs(const std::vector<std::string>& words, size_t count, std::string& error);
std::string Utf8(const std::wstring& text);
// A stored setting's result as a line and an exit status.
int Report(const OperationResult& result, std::ostream& out, std::ostream& err, const std::string& done);

}  // namespace corvid::ctl
