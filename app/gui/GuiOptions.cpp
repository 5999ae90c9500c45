/*
 * Parses the window program's arguments into GuiOptions. The shared device-option parser gets the
 * first look at each argument, and the option combinations are checked once the whole list has
 * been read.
 */
#include "app/gui/GuiOptions.h"

namespace corvid::app {

std::optional<GuiOptions> ParseGuiOptions(const std::vector<std::string>& args, std::string& error) {
  GuiOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    // A taken device option skips the window's own checks below; an error from it ends parsing.
    const OptionMatch device = TakeDeviceOption(args, i, options.device, error);
    if (device == OptionMatch::kError) return std::nullopt;
    if (device == OptionMatch::kTaken) continue;
    const std::string& arg = args[i];
    const std::string control = "--virtual-mouse-control";
    // Both --virtual-mouse-control=PATH and --virtual-mouse-control PATH are accepted. The rfind
    // at 0 is a prefix test, and substr skips the 23-character name plus '='. A missing next
    // argument leaves the value empty, which is refused.
    if (arg == control || arg.rfind(control + "=", 0) == 0) {
      options.virtual_mouse_control =
          arg != control ? arg.substr(control.size() + 1) : (i + 1 < args.size() ? args[++i] : std::string());
      if (options.virtual_mouse_control.empty()) {
        error = "--virtual-mouse-control needs the path of a FIFO";
        return std::nullopt;
      }
    } else if (arg == "--screenshot") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      options.screenshot = args[++i];
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--quit") {
      options.quit = true;
    } else {
      error = "unknown argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  // These checks wait until every argument is read, so the options may come in any order.
  if (!CheckDeviceOptions(options.device, error)) return std::nullopt;
  if (!options.virtual_mouse_control.empty() && !options.device.virtual_mouse) {
    error = "--virtual-mouse-control drives the virtual mouse; use it with --virtual-mouse";
    return std::nullopt;
  }
  // --quit must be the only argument, so `Corvid --quit --trace` is refused.
  if (options.quit && args.size() != 1) {
    error = "--quit takes no other argument";
    return std::nullopt;
  }
  return options;
}

std::string GuiUsage() {
  return "usage: Corvid [--virtual-mouse[=cable|receiver|both|receiver-off]] [--report-log FILE]\n"
         "              [--virtual-mouse-control FIFO] [--screenshot FILE] [--trace]\n"
         "       Corvid --quit\n";
}

}  // namespace corvid::app
