/*
 * Recognises the device options one argument at a time for a front end's argument loop, checks
 * that a report log comes with a virtual mouse, and at exit appends the virtual mouse's received
 * reports to the log file.
 */
#include "app/DeviceOptions.h"

#include <fstream>

#include "core/DeviceSession.h"
#include "emulator/VirtualMouse.h"

namespace corvid::app {
namespace {

constexpr char kVirtualMouse[] = "--virtual-mouse";
constexpr char kReportLog[] = "--report-log";

// rfind starting at position 0 can only match at the start, so this is a prefix test that never
// scans the rest of the text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

OptionMatch TakeDeviceOption(const std::vector<std::string>& args, size_t& index, DeviceOptions& options,
                             std::string& error) {
  const std::string& arg = args[index];
  const std::string virtual_with = std::string(kVirtualMouse) + "=";
  const std::string log_with = std::string(kReportLog) + "=";
  if (arg == kVirtualMouse) {
    options.virtual_mouse = emulator::VirtualArrangement::kCable;
    return OptionMatch::kTaken;
  }
  if (StartsWith(arg, virtual_with)) {
    const std::string name = arg.substr(virtual_with.size());
    // An unknown name leaves virtual_mouse empty, and that empty value is what turns it into the
    // error below.
    options.virtual_mouse = emulator::ParseVirtualArrangement(name);
    if (options.virtual_mouse) return OptionMatch::kTaken;
    error = "--virtual-mouse takes cable, receiver, both or receiver-off, not \"" + name + "\"";
    return OptionMatch::kError;
  }
  if (arg == kReportLog || StartsWith(arg, log_with)) {
    if (arg == kReportLog) {
      if (index + 1 >= args.size()) {
        error = "--report-log needs a file name";
        return OptionMatch::kError;
      }
      // The pre-increment moves the caller's index onto the file name, so the caller's loop
      // resumes after both words.
      options.report_log = args[++index];
    } else {
      options.report_log = arg.substr(log_with.size());
    }
    // Both forms end here, so "--report-log=" with nothing after it and an empty next argument are
    // refused alike.
    if (!options.report_log.empty()) return OptionMatch::kTaken;
    error = "--report-log needs a file name";
    return OptionMatch::kError;
  }
  return OptionMatch::kNotMine;
}

bool CheckDeviceOptions(const DeviceOptions& options, std::string& error) {
  if (options.report_log.empty() || options.virtual_mouse) return true;
  error = "--report-log records what the virtual mouse receives; use it with --virtual-mouse";
  return false;
}

bool AppendReportLog(const DeviceSession& session, const std::string& path) {
  std::ofstream log(path, std::ios::app);
  if (!log) return false;
  // Without a virtual mouse the file is still opened or created, nothing is written and the result
  // is true.
  if (const emulator::VirtualMouse* mouse = session.VirtualMouse()) {
    for (const auto& report : mouse->Reports()) log << emulator::FormatReportLine(report) << '\n';
  }
  // Buffered lines reach the file only here; a full disk shows as a failed close.
  log.close();
  return !log.fail();
}

}  // namespace corvid::app
