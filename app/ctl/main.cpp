// corvidctl: the command-line front end of Corvid's core. It runs the same device worker,
// settings database and profile list as the window, prints the result and exits.

#include <iostream>
#include <string>
#include <vector>

#include "app/ProcessEnv.h"
#include "app/ctl/CtlCommands.h"
#include "app/ctl/CtlSession.h"

using namespace corvid;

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

  const int stored_language = ReadSettingInt(L"LCID");
  SetCurrentLanguageId(stored_language == kLanguageChinese || stored_language == kLanguageEnglish
                           ? stored_language
                           : SystemDefaultLanguageId());

  int status = ctl::kExitOk;
  {
    ctl::CtlSession session;
    if (invocation->virtual_mouse) session.UseVirtualMouse(*invocation->virtual_mouse);
    if (!session.Start()) std::cerr << "corvidctl: the device scan did not finish in time\n";
    status = ctl::RunCommand(*invocation, session, std::cout, std::cerr);
    session.Stop();
    if (!invocation->report_log.empty() && !session.AppendReportLog(invocation->report_log)) {
      std::cerr << "corvidctl: cannot write the report log " << invocation->report_log << "\n";
      if (status == ctl::kExitOk) status = ctl::kExitStorage;
    }
  }
  return status;
}
