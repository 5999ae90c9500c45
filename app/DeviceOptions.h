#pragma once
// The options both front ends take to run without a mouse: `--virtual-mouse[=cable|
// receiver|both|receiver-off]` puts the built-in virtual mouse in place of the system's HID
// devices, `--report-log FILE` (or `--report-log=FILE`) appends every report it received
// when the program ends.

#include <optional>
#include <string>
#include <vector>

#include "emulator/VirtualArrangement.h"

namespace corvid {
class DeviceSession;
}

namespace corvid::app {

struct DeviceOptions {
  std::optional<emulator::VirtualArrangement> virtual_mouse;
  std::string report_log;
};

enum class OptionMatch {
  kNotMine,   // the argument is none of these options
  kTaken,     // taken (with its value; `index` moved past it)
  kError,     // one of these options with a bad or missing value; `error` says which
};

// Looks at args[index]; a `--report-log FILE` takes the next argument as well.
OptionMatch TakeDeviceOption(const std::vector<std::string>& args, size_t& index, DeviceOptions& options,
                             std::string& error);

// What the options allow together: a report log records only a virtual mouse's reports.
bool CheckDeviceOptions(const DeviceOptions& options, std::string& error);

// Appends every report the session's virtual mouse received, one line each. False when the
// file cannot be opened or written.
bool AppendReportLog(const DeviceSession& session, const std::string& path);

}  // namespace corvid::app
