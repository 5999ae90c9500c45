#pragma once
// What closing the main window does, from the stored close behaviour ("exit_mode": 0 or
// unreadable: not chosen yet, 1 hide into the tray, 2 or anything else: exit), and the
// close-behaviour question that sets it.

#include "platform/SettingsFile.h"
#include "tessel/framework/MWindow.h"
#include "ui/dialogs/DialogTexts.h"

namespace corvid::ui {

enum class CloseAction {
  kAsk,       // nothing chosen yet: ask first
  kHide,      // hide into the tray; the program keeps running
  kMinimise,  // the tray was chosen but no tray host shows the icon: the window stays reachable
  kExit,
};

CloseAction ChooseCloseAction(int exit_mode, bool tray_host_present);

// The close button's tooltip: "exit" while the stored choice is to exit, else "minimise".
int CloseTooltipText(int exit_mode);

// Asks the close-behaviour question modally over `parent` and answers what is stored
// afterwards (0 when the choice could not be stored).
int AskCloseBehaviour(Tessel::MWindow* parent, const SettingsFile& settings, const TextSource& text);

}  // namespace corvid::ui
