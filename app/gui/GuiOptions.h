#pragma once
// The Corvid program's command line: corvidctl's device options, and for scripts a
// screenshot of the first complete window and a trace of what the window did.
//
//   Corvid [--virtual-mouse[=cable|receiver|both|receiver-off]] [--report-log FILE]
//          [--virtual-mouse-control FIFO] [--screenshot FILE] [--trace]
//   Corvid --quit

#include <optional>
#include <string>
#include <vector>

#include "app/DeviceOptions.h"

namespace corvid::app {

struct GuiOptions {
  DeviceOptions device;
  // A FIFO whose lines drive the virtual mouse while the window runs (plug, pull, on, off,
  // battery); needs --virtual-mouse.
  std::string virtual_mouse_control;
  // Written (PNG) after the first paint that follows the first device scan; then the
  // program ends.
  std::string screenshot;
  // One line on stdout per start-up step and milestone ("painted", "scanned", ...).
  bool trace = false;
  // End the Corvid that runs in this session (as its tray menu's exit does) and nothing else.
  bool quit = false;
};

std::optional<GuiOptions> ParseGuiOptions(const std::vector<std::string>& args, std::string& error);

std::string GuiUsage();

}  // namespace corvid::app
