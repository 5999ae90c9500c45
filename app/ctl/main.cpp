// corvidctl: the command-line front end of Corvid's core. It runs the same device session as
// the window (device set, settings database, worker), calls one core operation, prints its
// result and exits.

#include <iostream>
#include <string>
#include <vector>

#include "app/ProcessEnv.h"
#include "app/ctl/CtlCommands.h"
#include "core/DeviceSession.h"
#include "core/SettingsOperations.h"

using namespace corvid;

namespace {

// The scan at start needs no settling pause, operations wait for their task, and the update
// tasks stay unhandled so that only `update` touches the network.
SessionOptions CommandLineSession() {
  SessionOptions options;
  options.environment = ProcessEnvironment(kLanguageEnglish);
  options.environment.language_id = LanguageForCommandLine(options.environment.Settings(), SystemDefaultLanguageId());
  options.initial_scan_pause = std::chrono::milliseconds(0);
  options.wait_for_tasks = true;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << ctl::UsageText();
    return ctl::kExitOk;
  }
  std::string error;
  const auto invocation = ctl::ParseCommandLine(args, error);
  if (!invocation) {
    std::cerr << "corvidctl: " << error << "\n" << ctl::UsageText();
    return ctl::kExitUsage;
  }

  int status = ctl::kExitOk;
  {
    DeviceSession session(CommandLineSession());
    if (invocation->virtual_mouse) session.UseVirtualMouse(*invocation->virtual_mouse);
    session.LoadCatalogue();
    if (!session.Start()) std::cerr << "corvidctl: the device scan did not finish in time\n";
    session.OpenSettingsWithoutDevice();
    status = ctl::RunCommand(*invocation, session, std::cout, std::cerr);
    session.Stop();
    if (!invocation->report_log.empty() && !ctl::AppendReportLog(session, invocation->report_log)) {
      std::cerr << "corvidctl: cannot write the report log " << invocation->report_log << "\n";
      if (status == ctl::kExitOk) status = ctl::kExitStorage;
    }
  }
  return status;
}
