/*
 * Builds and runs the main window. The frame, the page containers and the tab bars come from
 * tables, and each PageController page builds its own controls inside its container. Worker events
 * reach the window through WindowEventRelay, which posts them to the window's thread; there
 * ApplyEvent updates task state, battery, device view and waits, then reloads the pages. A
 * notification goes to every page's BeforeNotification, then to the frame's handler table, then to
 * the page owning the control. Both ExitRequest and the destructor stop the hotplug watch, remove
 * the tray and stop the live effects.
 */
#include "ui/KeyboardDlg.h"

#include <cstdlib>

#include "catalogue/DeviceModeEntry.h"
#include "core/DesktopOperations.h"
#include "core/PageReloads.h"
#include "core/UpdateOperations.h"
#include "platform/Text.h"
#include "store/LightFrameStore.h"
#include "tessel/framework/Manager.h"
#include "tessel/widgets/BatteryCtrl.h"
#include "tessel/widgets/CDeviceCtrl.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MenuWnd.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/controls/MText.h"
#include "core/SettingsOperations.h"
#include "ui/CloseBehaviour.h"
#include "ui/dialogs/CUIMessageBox.h"
#include "ui/pages/AutostartBox.h"
#include "ui/dialogs/CloseWindowTipDlg.h"
#include "ui/dialogs/MousePaletteDlg.h"
#include "ui/dialogs/PathDlg.h"

namespace corvid::ui {

using namespace Tessel;

// ---- The relay -----------------------------------------------------------------------------

void WindowEventRelay::Connect(KeyboardDlg* window) {
  // This lock pairs with the one held in the event callbacks, so a disconnect cannot fall between
  // their null check and their post.
  std::lock_guard lock(mutex_);
  window_ = window;
}

void WindowEventRelay::Disconnect() {
  std::lock_guard lock(mutex_);
  window_ = nullptr;
}

// Runs on the worker's side. The lock is held through the post, so Disconnect waits until the call
// has been handed over.
void WindowEventRelay::OnWorkerEvent(const WorkerEvent& event) {
  std::lock_guard lock(mutex_);
  if (!window_) return;
  KeyboardDlg* window = window_;
  // Applied on the window's thread in the worker's order; dropped if the window goes first.
  window_->RunOnWindowThread([window, event] { window->ApplyEvent(event); });
}

// The second string is ignored; only the kind and the folder reach the message.
void WindowEventRelay::OnNotStarted(UpdateKind kind, const std::wstring&, const std::wstring& folder) {
  std::lock_guard lock(mutex_);
  if (!window_) return;
  KeyboardDlg* window = window_;
  window_->RunOnWindowThread([window, kind, folder] { window->TellUpdateNotStarted(kind, folder); });
}

// ---- The tables of the frame ---------------------------------------------------------------

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTabText = 0xFFADADAD;
// The side of a square tab item and the width of the vertical bars, matching the 60-pixel column
// At(1)..At(61) of the bars' rows.
constexpr int kTabSize = 60;

// Table 1: the frame, on the dialog itself, in creation order. The close button's tooltip
// depends on the close behaviour and is set after the table.
const ControlRow kFrameRows[] = {
    {.id = kIdBackground, .cls = L"MPicture", .place = P(At(0), At(0), W(), H()), .skin = L"main_bkg.png"},
    {.id = 31, .cls = L"CArea", .place = P(At(0), At(0), At(1), H()), .area = AreaLook::kFrameLine},
    {.id = 33, .cls = L"CArea", .place = P(W(-1), At(0), W(), H()), .area = AreaLook::kFrameLine},
    {.id = 32, .cls = L"CArea", .place = P(At(0), At(0), W(), At(1)), .area = AreaLook::kFrameLine},
    {.id = 34, .cls = L"CArea", .place = P(At(0), H(-1), W(), H()), .area = AreaLook::kFrameLine},
    {.id = 35, .cls = L"CArea", .area = AreaLook::kPanel},
    {.id = 36, .cls = L"CArea", .area = AreaLook::kPanel},
    {.id = 37, .cls = L"MPicture", .skin = L"logo\\logo.png"},
    {.id = kIdCaption, .cls = L"MText", .place = P(G(-150), At(10), G(150), At(40)), .colour = kWhite, .size = 25,
     .bold = true, .centred = true},
    {.id = 39, .cls = L"MText", .colour = kWhite, .size = 22},
    {.id = kIdHeaderIcon, .cls = L"MPicture", .place = P(360, 1, 560, 51), .skin = L"logo\\logo.png"},
    {.id = kIdHomeLogo, .cls = L"MPicture", .place = P(510, 100, 690, 220), .skin = L"logo\\bg_logo1.png"},
    {.id = kIdClose, .cls = L"CImageButton", .place = P(W(-60), At(10), W(-30), At(40)),
     .skin = L"main_sysbtn_close.png", .frames = 4},
    {.id = kIdMinimise, .cls = L"CImageButton", .place = P(W(-110), At(10), W(-80), At(40)),
     .skin = L"main_sysbtn_min.png", .frames = 4, .tooltip = 3},
    {.id = kIdWebsite, .cls = L"CImageButton", .place = P(W(-160), At(10), W(-130), At(40)),
     .skin = L"main_sysbtn_website.png", .frames = 4, .tooltip = 5},
    {.id = kIdBattery, .cls = L"BatteryCtrl", .place = P(960, 10, 1039, 38), .skin = L"icon\\icon_battery_bkg.png"},
    {.id = kIdConnectionIcon, .cls = L"MPicture", .place = P(900, 13, 940, 35), .skin = L"icon\\mode_usb.png"},
    {.id = kIdDevicePicture, .cls = L"MPicture", .place = P(650, 60, 850, 440), .hidden = true},
    {.id = kIdKeyboardTabs, .cls = L"MTabCtrl", .place = P(At(1), At(60), At(61), H(-10)), .colour = kTabText,
     .hidden = true},
    {.id = kIdMouseTabs, .cls = L"MTabCtrl", .place = P(At(1), At(60), At(61), H(-10)), .colour = kTabText,
     .hidden = true},
};

// Table 2: the page containers; all but the home page start hidden.
const ControlRow kContainerRows[] = {
    {.id = kPageHome, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1))},
    {.id = kPageCustomKey, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
    {.id = kPageKeyboardLight, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
    {.id = kPageMacro, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
    {.id = kPageKeyboardSettings, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
    {.id = kPageMouseKeys, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
    {.id = kPagePerformance, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
    {.id = kPageMouseLight, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
    {.id = kPageMouseSettings, .cls = L"MTabLayout", .place = P(At(60), At(60), W(-1), H(-1)), .hidden = true},
};

// Table 3: the tab items of both bars.
struct TabItemRow {
  // The frame id of the bar this item goes into.
  uint32_t bar;
  // The item id that SwitchPage looks up in kPageLooks.
  int item_id;
  // Text number of the item's label; RetextTabBars sets it again after a language change.
  int text;
  const wchar_t* icon;
  // The container control handed to the bar together with the item.
  uint32_t page;
};
// Both bars share the home item 0 and its container, and both macro items use the same macro
// container.
const TabItemRow kTabItems[] = {
    {kIdKeyboardTabs, 0, 50, L"icon\\tab_home.png", kPageHome},
    {kIdKeyboardTabs, 1, 51, L"icon\\tab_customkey.png", kPageCustomKey},
    {kIdKeyboardTabs, 2, 52, L"icon\\tab_macro.png", kPageMacro},
    {kIdKeyboardTabs, 3, 53, L"icon\\tab_light.png", kPageKeyboardLight},
    {kIdKeyboardTabs, 5, 56, L"icon\\tab_config.png", kPageKeyboardSettings},
    {kIdMouseTabs, 0, 50, L"icon\\tab_home.png", kPageHome},
    {kIdMouseTabs, 6, 51, L"icon\\tab_mousekey.png", kPageMouseKeys},
    {kIdMouseTabs, 7, 52, L"icon\\tab_macro.png", kPageMacro},
    {kIdMouseTabs, 8, 800, L"icon\\tab_mousedpi.png", kPagePerformance},
    {kIdMouseTabs, 9, 53, L"icon\\tab_light.png", kPageMouseLight},
    {kIdMouseTabs, 10, 56, L"icon\\tab_config.png", kPageMouseSettings},
};

// What each tab item shows besides its page: the header icon (none at home), whether the
// home logo, the device picture and the tab bar are shown.
struct PageLook {
  // Matched against the item id the bar reports; an id with no match makes SwitchPage do nothing.
  int item_id;
  // Header icon; null keeps the current picture, and home hides the header in any case.
  const wchar_t* header;
  bool device_picture;
};
const PageLook kPageLooks[] = {
    {0, nullptr, false},
    {1, L"icon\\icon_keyboard.png", true},
    {2, L"icon\\icon_macro.png", false},
    {3, L"icon\\icon_lightmode.png", true},
    {5, L"icon\\icon_config.png", true},
    {6, L"icon\\icon_mousekey.png", true},
    {7, L"icon\\icon_macro.png", false},
    {8, L"icon\\icon_pointer.png", true},
    {9, L"icon\\icon_lightmode.png", true},
    {10, L"icon\\icon_config.png", true},
};

// Passed to ShowTabBar as an item index, not as an item id.
constexpr int kFirstPageIndex = 1;  // the first page after home
// Text numbers that SetCaption writes into the home page's device caption, chosen by
// ShowCaptionForView and ShowDeviceView.
constexpr int kTitleConnected = 60;
constexpr int kTitleNotConnected = 61;

}  // namespace

// The frame's (control id, code) -> handler table; the pages have their own.
const HandlerRow<KeyboardDlg> KeyboardDlg::kFrameHandlers[] = {
    {kIdKeyboardTabs, kCodeClick, &KeyboardDlg::TabClicked},
    {kIdMouseTabs, kCodeClick, &KeyboardDlg::TabClicked},
    {kIdClose, kCodeClick, &KeyboardDlg::CloseClicked},
    {kIdMinimise, kCodeClick, &KeyboardDlg::MinimiseClicked},
    {kIdWebsite, kCodeClick, &KeyboardDlg::WebsiteClicked},
};

// ---- Construction and initialisation -------------------------------------------------------

KeyboardDlg::KeyboardDlg(DeviceSession& session, WindowEventRelay& relay, Options options)
    : session_(session), relay_(relay), options_(std::move(options)) {
  // A grab given in the options takes the place of the window's own window_grab_, and it must
  // outlive capture_.
  KeyboardGrab& grab = options_.keyboard_grab ? *options_.keyboard_grab : window_grab_;
  // The recorder's messages wait until the key that caused them has been handled.
  capture_ = std::make_unique<KeyCapture>(grab, session_.Store(), [this](int text, int caption) {
    RunOnWindowThread([this, text, caption] { ShowMessage(text, caption, kOneButtonStyle); });
  });
  // The window makes its own chooser only when the options give none. If the CORVID_FILE_CHOICE
  // environment variable is set, its UTF-8 value builds a FixedPathChooser; otherwise the system
  // chooser asks through AskForPath with the window's texts.
  if (!options_.file_chooser) {
    if (const char* fixed = std::getenv("CORVID_FILE_CHOICE"))
      own_chooser_ = std::make_unique<FixedPathChooser>(Utf8ToWide(fixed));
    else
      own_chooser_ = std::make_unique<SystemFileChooser>(
          [this](const FileChoice& choice) { return AskForPath(this, choice, [this](int n) { return Text(n); }); });
  }
}

// Stops the same three things as ExitRequest, in the same order, then disconnects the relay so
// that no further worker event is posted to this window.
KeyboardDlg::~KeyboardDlg() {
  hotplug_.Stop();
  tray_.Remove();
  StopLiveEffects();
  relay_.Disconnect();
}

// The live light effects end before the window and the worker, whichever way the window
// goes: no frame is sent for a window that is gone, and the capture thread never outlives
// the program's orderly end.
void KeyboardDlg::StopLiveEffects() {
  session_.State().window_visible = false;
  session_.Live().Stop();
}

// Reports each initialisation stage by name to the optional observer.
void KeyboardDlg::InitStep(const char* name) {
  if (options_.on_init_step) options_.on_init_step(name);
}

int KeyboardDlg::OnInitDialog() {
  MDialog::OnInitDialog();  // builds the controls (InitUI)
  InitStep("toolkit");
  // Keys a filter driver reports belong to key capture, which listens once it exists.
  filter_link_.SetUp(virtual_keyboard_, [](const FilteredKey&) {});
  InitStep("filter link");
  LightFrameStore::Instance().OpenLightFrameStore(session_.Env().program_folder);
  InitStep("light-frame store");
  // The instance property is set on the native window only when one is configured.
  if (!options_.instance_property.empty()) Win::MarkWindow(GetSafeHwnd(), options_.instance_property);
  InitStep("property");
  SetIcon(Manager::GetSkinFolder() + L"Corvid.png");
  AddTray();
  InitStep("tray");
  session_.LoadCatalogue(this);
  InitStep("catalogue");
  // A one-shot timer: OnTimer kills it at its first tick and then queues the version check.
  SetTimer(kVersionCheckTimer, kVersionCheckDelayMs);
  InitStep("timer 200");
  SetMTimer(kAnimationPeriodMs);
  InitStep("animation timer");
  // The relay connects before the session starts, so the worker's first events already find the
  // window.
  relay_.Connect(this);
  session_.State().window_visible = true;
  session_.Start();  // starts the worker and posts the first scan (task 2)
  // Arrivals and removals reach the link on this thread; it posts the scans.
  hotplug_.Start(
      session_.Link().ChangeNotificationFd(), [this](std::function<void()> call) { RunOnWindowThread(std::move(call)); },
      [this] { session_.Link().DispatchDeviceChanges(); });
  InitStep("worker");
  InitStep("task 2");
  return 1;
}

void KeyboardDlg::InitUI(CRect client) {
  // The frame and pages are built before the first layout because UISize places the controls those
  // builds return.
  EnableWndDrag(1);
  BuildFrame(client);
  BuildPages();
  UISize(client);
}

void KeyboardDlg::BuildFrame(CRect) {
  const auto text = [this](int n) { return Text(n); };
  // The result is kept in table order for FrameControl and PlaceRows. missing_ is shared with the
  // page tables so that each unavailable class is reported once per window.
  frame_controls_ = BuildRows(kFrameRows, DialogContext(*this, text, &missing_));
  if (MControl* close = FrameControl(kIdClose)) {
    // Any mode other than the exit mode, including 0 before the question is answered, gets the
    // minimise tooltip.
    const int exit_mode = session_.Env().Settings().ReadSettingInt(kExitModeSetting);
    close->SetTooltip(Text(CloseTooltipText(exit_mode)).c_str());
  }
  for (uint32_t id : {kIdKeyboardTabs, kIdMouseTabs}) {
    auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(id));
    if (!bar) continue;
    // Both bars become vertical columns of square kTabSize items.
    bar->SetTabType(TAB_TYPE_VERTICAL);
    bar->SetTabCtrlWidth(kTabSize);
    bar->SetTabCtrlHeight(kTabSize);
    bar->SetItemWidth(kTabSize, kTabSize, 0);
    bar->SetItemHeight(kTabSize, kTabSize, 0);
  }
}

void KeyboardDlg::BuildPages() {
  const auto text = [this](int n) { return Text(n); };
  // The container pointers are not kept; they are found again by id through GetControl.
  BuildRows(kContainerRows, DialogContext(*this, text, &missing_));
  for (const TabItemRow& item : kTabItems) {
    auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(item.bar));
    MControl* page = GetControl(item.page);
    // A missing bar skips its items, and a missing container is handed to the bar as null.
    if (bar) bar->InsertItem(item.item_id, Text(item.text).c_str(), item.icon, page, 4, 0);
  }
  for (uint32_t id : {kIdKeyboardTabs, kIdMouseTabs})
    if (auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(id))) bar->SetSelectItem(0);

  // The order of pages_ is the order in which notifications, reloads and worker events reach the
  // pages. The flag passed to SettingsPage tells the two settings pages apart, and Page finds them
  // by container id.
  pages_.push_back(std::make_unique<HomePage>(*this));
  pages_.push_back(std::make_unique<MacroPage>(*this));
  pages_.push_back(std::make_unique<SettingsPage>(*this, false));
  pages_.push_back(std::make_unique<MouseKeysPage>(*this));
  pages_.push_back(std::make_unique<PerformancePage>(*this, DesktopPointerSettings(session_.Env())));
  pages_.push_back(std::make_unique<SettingsPage>(*this, true));
  pages_.push_back(std::make_unique<MouseLightPage>(*this));
  // A page whose container was not created stays in pages_, but it is not attached and Built is
  // not called for it.
  for (auto& page : pages_) {
    MControl* container = GetControl(page->ContainerId());
    if (!container) continue;
    page->Attach(container, BuildRows(page->Rows(), PanelContext(*container, text, &missing_)));
    page->Built();
  }
  // Both settings pages show the autostart box's current state for the product.
  for (uint32_t id : {kPageKeyboardSettings, kPageMouseSettings})
    if (PageController* settings = Page(id)) ShowAutostartState(settings->Find(kIdAutostartBox), options_.product);
}

void KeyboardDlg::UISize(CRect client) {
  // Runs at each layout: frame rows, then containers, then each page's rows, all resolved against
  // the same client size. The tab bars refresh their items last.
  const int w = client.Width(), h = client.Height();
  PlaceRows(kFrameRows, frame_controls_, w, h);
  for (const ControlRow& row : kContainerRows)
    if (MControl* container = GetControl(row.id)) container->SetRect(Resolve(row.place, w, h));
  // Page rows are resolved against the window's client size, not the container's.
  for (auto& page : pages_) PlaceRows(page->Rows(), page->Controls(), w, h);
  for (uint32_t id : {kIdKeyboardTabs, kIdMouseTabs})
    if (auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(id))) bar->RefreshItems();
}

std::optional<uint32_t> KeyboardDlg::PickPresetColour() {
  // Only a modal result of 1 counts as a choice. This returns the colour, while ChooseDpiColour
  // returns the palette index.
  MousePaletteDlg palette([this](int n) { return Text(n); });
  if (!palette.Open(this) || palette.ShowModal(SW_SHOW) != 1) return std::nullopt;
  return palette.SelectedColour();
}

// ---- Lookups -------------------------------------------------------------------------------

MControl* KeyboardDlg::FrameControl(uint32_t id) const {
  // A linear scan of the frame table that returns the first match; index i of kFrameRows pairs
  // with index i of frame_controls_.
  for (size_t i = 0; i < std::size(kFrameRows) && i < frame_controls_.size(); ++i)
    if (kFrameRows[i].id == id) return frame_controls_[i];
  return nullptr;
}

// Lookup order is the frame, then each page in pages_ order, then the dialog's own id lookup,
// which also finds the containers.
MControl* KeyboardDlg::Control(uint32_t id) {
  if (MControl* frame = FrameControl(id)) return frame;
  for (auto& page : pages_)
    if (MControl* control = page->Find(id)) return control;
  return GetControl(id);
}

PageController* KeyboardDlg::Page(uint32_t container_id) {
  for (auto& page : pages_)
    if (page->ContainerId() == container_id) return page.get();
  return nullptr;
}

// kNone, or any other family, gives null.
MControl* KeyboardDlg::TabBar(TabFamily family) const {
  if (family == TabFamily::kKeyboard) return FrameControl(kIdKeyboardTabs);
  if (family == TabFamily::kMouse) return FrameControl(kIdMouseTabs);
  return nullptr;
}

// ---- Notifications -------------------------------------------------------------------------

LONG KeyboardDlg::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  const Notification n{id, code, wParam, static_cast<int32_t>(lParam)};
  // Every page sees every notification first, whatever control it comes from.
  for (auto& page : pages_) page->BeforeNotification(n);
  // A frame handler consumes the notification and 0 is returned.
  if (Dispatch<KeyboardDlg>(*this, kFrameHandlers, n)) return 0;
  // A page is asked only if it owns the control id. The first page that owns the id and handles
  // the notification ends the search with 1.
  for (auto& page : pages_)
    if (page->Find(id) && page->Handle(n)) return 1;
  return 0;
}

// The bar reports the index of the clicked item; pages are switched by item id.
void KeyboardDlg::TabClicked(const Notification& n) {
  auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(n.id));
  if (!bar) return;
  // wParam is the clicked item's index; it is turned into the item id that kPageLooks uses.
  SwitchPage(bar->GetItemID(static_cast<int>(n.wParam)));
}

void KeyboardDlg::CloseClicked(const Notification&) { CloseCommand(); }

void KeyboardDlg::MinimiseClicked(const Notification&) { OnMinimize(); }

void KeyboardDlg::WebsiteClicked(const Notification&) { OpenWebsite(session_); }

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Exit requests arrive as a private message. Only the expected lParam exits, and any other is
  // consumed with 0.
  if (msg == kExitRequestMessage) {
    if (lParam == kExitRequestParam) ExitRequest();
    return 0;
  }
  const LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
  // The painted hook runs after each painted frame. The first paint after a device scan result
  // also fires on_first_scan_painted, once only.
  if (msg == WM_PAINT && GetPaintManager().GetPaintCount() > 0) {
    if (options_.on_painted) options_.on_painted(*this);
    if (scanned_ && !first_scan_painted_) {
      first_scan_painted_ = true;
      if (options_.on_first_scan_painted) options_.on_first_scan_painted(*this);
    }
  }
  return result;
}

void KeyboardDlg::OnTimer(UINT id) {
  // The grab's read timer is served first; any timer other than the version check is then ignored.
  if (id == WindowKeyboardGrab::kReadTimer) {
    window_grab_.OnReadTimer();
    return;
  }
  if (id != kVersionCheckTimer) return;
  // The timer is killed before the task is queued, so the check is queued once.
  KillTimer(kVersionCheckTimer);
  session_.RunTask(WorkerTask::CheckSoftwareVersion);
}

// The window manager's close is the close button's command.
LONG KeyboardDlg::OnCloseRequest() {
  CloseCommand();
  return 1;
}

// Exiting ends the modal loop; the entry then stops the live capture and the worker and
// closes the database before the process ends.
void KeyboardDlg::CloseCommand() {
  if (asking_close_) return;  // the question is already open
  const SettingsFile settings = session_.Env().Settings();
  int mode = settings.ReadSettingInt(kExitModeSetting);
  // Mode 0 asks first. The stored answer is read back and the action is chosen again, so a tray
  // answer hides the window when a tray host is present and minimises it otherwise.
  if (ChooseCloseAction(mode, tray_.HostPresent()) == CloseAction::kAsk) {
    // The flag stops a second question while the first is modal; TrayCommand checks it too.
    asking_close_ = true;
    mode = AskCloseBehaviour(this, settings, [this](int n) { return Text(n); });
    asking_close_ = false;
    // The tooltip follows the new answer at once.
    if (MControl* close = FrameControl(kIdClose)) close->SetTooltip(Text(CloseTooltipText(mode)).c_str());
  }
  switch (ChooseCloseAction(mode, tray_.HostPresent())) {
    case CloseAction::kHide:
      HideIntoTray();
      break;
    case CloseAction::kMinimise:
      OnMinimize();  // no tray shows the icon: hidden, the window could not be reached again
      break;
    case CloseAction::kAsk:  // the choice could not be stored
    case CloseAction::kExit:
      ExitRequest();
      break;
  }
}

void KeyboardDlg::ExitRequest() {
  // Set first, before the watcher, the tray and the live effects are stopped and DoClose runs.
  closed_by_command_ = true;
  hotplug_.Stop();
  tray_.Remove();
  StopLiveEffects();
  DoClose();
}

// ---- The tray ------------------------------------------------------------------------------

void KeyboardDlg::AddTray() {
  // Each hook captures this, so the tray is removed before the window goes, as both the destructor
  // and ExitRequest do.
  TrayLinkHooks hooks;
  hooks.post = [this](std::function<void()> call) { RunOnWindowThread(std::move(call)); };
  hooks.text = [this](int n) { return Text(n); };
  hooks.show_window = [this] { ShowMainWindow(); };
  hooks.command = [this](int command) { TrayCommand(command); };
  hooks.context_menu = [this](int x, int y) { ShowTrayMenu(x, y); };
  tray_.Add(options_.make_tray, options_.product, Manager::GetSkinFolder() + L"Corvid.png", std::move(hooks));
}

// Our own menu, where the host has none: the same two items, texts read now.
void KeyboardDlg::ShowTrayMenu(int x, int y) {
  MenuWnd menu(this);
  // Auto-delete is turned off because the menu is a stack object of this method.
  menu.SetAutoDelete(0);
  if (!menu.Create(GetSafeHwnd(), CPoint(x, y), kTrayMenuMessage)) return;
  menu.AddMenu(Text(kTrayCloseBehaviourText).c_str(), kTrayCloseBehaviour, L"", 0, 0);
  menu.AddMenu(Text(kTrayExitText).c_str(), kTrayExit, L"", 0, 0);
  // A result of 0 means nothing was chosen, and no command runs.
  const UINT chosen = menu.ShowModal(SW_SHOWNORMAL);
  if (chosen) TrayCommand(static_cast<int>(chosen));
}

void KeyboardDlg::HideIntoTray() {
  // window_visible follows the shown state here, in ShowMainWindow and in StopLiveEffects, so the
  // session knows whether the window is on screen.
  ShowWindow(SW_HIDE);
  session_.State().window_visible = false;
}

void KeyboardDlg::ShowMainWindow() {
  ShowWindow(SW_SHOWNORMAL);
  session_.State().window_visible = true;
  // The whole client is repainted once the window is shown again.
  InvalidateRect(nullptr, 0);
}

void KeyboardDlg::TrayCommand(int command) {
  // Exit from the tray needs no question. The close-behaviour item is ignored while a question is
  // already open.
  if (command == kTrayExit) {
    ExitRequest();
  } else if (command == kTrayCloseBehaviour && !asking_close_) {
    asking_close_ = true;
    const int mode = AskCloseBehaviour(this, session_.Env().Settings(), [this](int n) { return Text(n); });
    asking_close_ = false;
    if (MControl* close = FrameControl(kIdClose)) close->SetTooltip(Text(CloseTooltipText(mode)).c_str());
  }
}

// ---- Language ------------------------------------------------------------------------------

void KeyboardDlg::ChangeLanguage(int language_id) {
  // The session's language changes first, so Text returns the new texts when ApplyLanguage runs.
  corvid::ChangeLanguage(session_, language_id);
  ApplyLanguage();
}

void KeyboardDlg::ApplyLanguage() {
  const auto text = [this](int n) { return Text(n); };
  RetextRows(kFrameRows, frame_controls_, text);
  // The close tooltip is rebuilt from the stored mode because the close row has no tooltip number
  // for RetextRows to use.
  if (MControl* close = FrameControl(kIdClose))
    close->SetTooltip(Text(CloseTooltipText(session_.Env().Settings().ReadSettingInt(kExitModeSetting))).c_str());
  RetextTabBars();
  for (auto& page : pages_) RetextRows(page->Rows(), page->Controls(), text);
  // The caption depends on the device view, not on a table row.
  ShowCaptionForView();
  // The lists and captions made of texts are shown again by the pages' own loaders.
  ReloadPages(PageReloads{PageReload::kProfileList, PageReload::kButtonPage, PageReload::kMacroList,
                          PageReload::kMouseLightPage, PageReload::kPerformancePage});
  InvalidateRect(nullptr, 0);
  if (options_.on_language_applied) options_.on_language_applied(*this);
}

void KeyboardDlg::RetextTabBars() {
  // For each table item, the bar's items are searched by id because the bar is walked by index.
  // The shared home item 0 is retexted once for each bar.
  for (const TabItemRow& item : kTabItems) {
    auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(item.bar));
    if (!bar) continue;
    for (int i = 0; i < bar->GetItemCount(); ++i)
      if (bar->GetItemID(i) == item.item_id)
        if (TabItemInfo* info = bar->GetItemInfo(i)) info->text = Text(item.text);
  }
  for (uint32_t id : {kIdKeyboardTabs, kIdMouseTabs})
    if (auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(id))) bar->RefreshItems();
}

void KeyboardDlg::ShowCaptionForView() {
  switch (view_) {
    case DeviceViewState::kMouseByCable:
    case DeviceViewState::kMouseByReceiver:
      SetCaption(kTitleConnected);
      break;
    case DeviceViewState::kNotConnected:
    case DeviceViewState::kReceiverNotAnswering:
    case DeviceViewState::kMouseOff:
      SetCaption(kTitleNotConnected);
      break;
    // No device and the keyboard family leave the caption as it is.
    case DeviceViewState::kNoDevice:
    case DeviceViewState::kKeyboardFamily:
      break;
  }
}

void KeyboardDlg::AutostartClicked(MControl* box) {
  constexpr int kAutostartText = 151;
  // The callback passes the message to the optional on_message observer and then shows it in a box
  // titled with text 151.
  AutostartBoxClicked(box, options_.product, session_.Env(), [this](const std::wstring& message) {
    const std::wstring title = Text(kAutostartText);
    if (options_.on_message) options_.on_message(title, message);
    ShowMessageBox(this, message, title, kOneButtonStyle, [this](int n) { return Text(n); });
  });
}

// ---- Updates -------------------------------------------------------------------------------

// Text 843 with the folder in place of its "%s": the folder is what the user needs.
static std::wstring UpdateNotStartedMessage(std::wstring text, const std::wstring& folder) {
  // Replaces only the first %s. For example "Get it from %s" with folder F becomes "Get it from
  // F". A text without %s gets the folder appended after a space, and an empty text becomes the
  // folder alone.
  constexpr std::wstring_view kSlot = L"%s";
  if (const size_t at = text.find(kSlot); at != std::wstring::npos) return text.replace(at, kSlot.size(), folder);
  return text.empty() ? folder : text + L" " + folder;
}

void KeyboardDlg::TellUpdateNotStarted(UpdateKind kind, const std::wstring& folder) {
  constexpr int kSoftwareUpdate = 156, kFirmwareUpdate = 157;
  // The title is the software or the firmware update text, by kind.
  const std::wstring title = Text(kind == UpdateKind::kSoftware ? kSoftwareUpdate : kFirmwareUpdate);
  constexpr int kNotStartedText = 843;
  const std::wstring message = UpdateNotStartedMessage(Text(kNotStartedText), folder);
  if (options_.on_message) options_.on_message(title, message);
  ShowMessageBox(this, message, title, kOneButtonStyle, [this](int n) { return Text(n); });
}

// ---- The frame's behaviour -----------------------------------------------------------------

void KeyboardDlg::SwitchPage(int item_id) {
  // The last matching look wins; an id not in kPageLooks leaves the window unchanged.
  const PageLook* look = nullptr;
  for (const PageLook& l : kPageLooks)
    if (l.item_id == item_id) look = &l;
  if (!look) return;
  const bool home = item_id == 0;
  if (look->header) SetPicture(kIdHeaderIcon, look->header);
  SetShown(kIdHeaderIcon, !home);
  SetShown(kIdHomeLogo, home);
  SetShown(kIdDevicePicture, look->device_picture);
  // Going home hides both bars and every container but the home one, then shows the device
  // selector.
  if (home) {
    // The home page and its device selector stay reachable even when no bar shows it.
    for (const ControlRow& row : kContainerRows)
      if (MControl* container = GetControl(row.id)) container->SetVisible(row.id == kPageHome);
    SetShown(kIdKeyboardTabs, false);
    SetShown(kIdMouseTabs, false);
    if (PageController* page = Page(kPageHome))
      if (MControl* selector = page->Find(HomePage::kDeviceSelector)) selector->SetVisible(1);
  }
  // Both the window and the session state record the item id.
  current_page_ = item_id;
  session_.State().current_page = item_id;
}

void KeyboardDlg::ShowTabBar(TabFamily family, int select_index) {
  auto* bar = dynamic_cast<MTabCtrl*>(TabBar(family));
  auto* other = dynamic_cast<MTabCtrl*>(TabBar(family == TabFamily::kMouse ? TabFamily::kKeyboard : TabFamily::kMouse));
  // Only one family's bar is shown at a time.
  if (other) other->SetVisible(0);
  if (!bar) return;
  bar->SetVisible(1);
  // When the index is already selected, the page is switched here directly; otherwise the
  // selection change's notification switches it.
  if (bar->GetSelectItem() == select_index) SwitchPage(bar->GetItemID(select_index));
  else bar->SetSelectItem(select_index);  // its notification switches the page
}

void KeyboardDlg::ShowDeviceChoice(int32_t device_type) {
  const DeviceChoice choice = ChooseDevice(session_, device_type);
  // With no family chosen, the current bar and page stay as they are.
  if (choice.family != TabFamily::kNone) ShowTabBar(choice.family, kFirstPageIndex);
}

void KeyboardDlg::OnDeviceChosen() {
  // The pressed entry's model is what the selector reports; without the selector control,
  // the model the device list last reported stands for it.
  CDeviceCtrl* selector = DeviceSelector();
  // selected_device_type is atomic, so it is read with load.
  ShowDeviceChoice(selector ? selector->GetCurDeviceType() : session_.State().selected_device_type.load());
}

CDeviceCtrl* KeyboardDlg::DeviceSelector() {
  PageController* home = Page(kPageHome);
  return home ? dynamic_cast<CDeviceCtrl*>(home->Find(HomePage::kDeviceSelector)) : nullptr;
}

void KeyboardDlg::ShowSelectorStates(const std::vector<SelectorEntry>& entries) {
  CDeviceCtrl* selector = DeviceSelector();
  if (!selector) return;
  // All states are reset before the entries are applied, so a device missing from the list goes
  // back to the reset state.
  selector->ResetAllState();
  for (const SelectorEntry& entry : entries) selector->SetDeviceState(entry.device_type, entry.state);
}

void KeyboardDlg::ShowDeviceView(DeviceViewState view) {
  // The view is stored first so that ShowCaptionForView can repeat the caption after a language
  // change.
  view_ = view;
  // The lambdas look the controls up on every call, so a missing page or control is skipped.
  const auto selector = [this] {
    PageController* home = Page(kPageHome);
    return home ? home->Find(HomePage::kDeviceSelector) : nullptr;
  };
  const auto show_selector = [&](bool shown) {
    if (MControl* control = selector()) control->SetVisible(shown ? 1 : 0);
  };
  const auto show_wake = [&](bool shown) {
    if (PageController* settings = Page(kPageMouseSettings))
      for (uint32_t id : {kIdWakeCaption, kIdWakeMethod})
        if (MControl* control = settings->Find(id)) control->SetVisible(shown ? 1 : 0);
  };
  switch (view) {
    case DeviceViewState::kNoDevice:
      // With no device, the mouse bar is reset to home and the home page is shown with the
      // selector; the keyboard bar is left as it is.
      if (auto* bar = dynamic_cast<MTabCtrl*>(FrameControl(kIdMouseTabs))) bar->SetSelectItem(0);
      SwitchPage(0);
      show_selector(true);
      break;
    case DeviceViewState::kKeyboardFamily:
      // The keyboard family changes only the tab bar, not the caption or the icons.
      ShowTabBar(TabFamily::kKeyboard, kFirstPageIndex);
      break;
    case DeviceViewState::kNotConnected:
      SetCaption(kTitleNotConnected);
      show_selector(false);
      ShowTabBar(TabFamily::kMouse, 0);
      break;
    case DeviceViewState::kMouseByCable:
    case DeviceViewState::kMouseByReceiver: {
      // Cable shows mode_usb.png and hides the wake controls; a receiver shows mode_24g.png and
      // shows them. Both show the battery, the connection icon and the selector, and open the
      // first page after home.
      const bool cable = view == DeviceViewState::kMouseByCable;
      SetCaption(kTitleConnected);
      SetPicture(kIdConnectionIcon, cable ? L"icon\\mode_usb.png" : L"icon\\mode_24g.png");
      for (uint32_t id : {kIdBattery, kIdConnectionIcon}) SetShown(id, true);
      show_selector(true);
      show_wake(!cable);
      ShowTabBar(TabFamily::kMouse, kFirstPageIndex);
      break;
    }
    // Not answering and switched off both go to the mouse bar's index 0 and hide the battery, the
    // connection icon and the selector.
    case DeviceViewState::kReceiverNotAnswering:
      SetCaption(kTitleNotConnected);
      for (uint32_t id : {kIdBattery, kIdConnectionIcon}) SetShown(id, false);
      show_selector(false);
      ShowTabBar(TabFamily::kMouse, 0);
      break;
    case DeviceViewState::kMouseOff:
      SetCaption(kTitleNotConnected);
      // Only the switched-off view also resets the home logo and shows the wake controls.
      SetPicture(kIdHomeLogo, L"icon\\bg_logo1.png");
      for (uint32_t id : {kIdBattery, kIdConnectionIcon}) SetShown(id, false);
      show_selector(false);
      show_wake(true);
      ShowTabBar(TabFamily::kMouse, 0);
      break;
  }
  InvalidateRect(nullptr, 0);
}

void KeyboardDlg::SetCaption(int text_number) {
  PageController* home = Page(kPageHome);
  // Nothing is written if the home page or its caption control is missing.
  if (auto* caption = home ? dynamic_cast<MText*>(home->Find(HomePage::kDeviceCaption)) : nullptr)
    caption->SetTitle(Text(text_number).c_str());
}

void KeyboardDlg::ShowBattery(int level) {
  // The level is kept even when the battery control is missing.
  battery_ = level;
  if (auto* battery = dynamic_cast<BatteryCtrl*>(FrameControl(kIdBattery))) battery->SetBatteryInfo(level, 0);
}

void KeyboardDlg::SetPicture(uint32_t id, const wchar_t* file) {
  // Frame, page and container ids all resolve through Control; controls that are not pictures are
  // ignored.
  if (auto* picture = dynamic_cast<MPicture*>(Control(id))) picture->SetImage(file, 1);
}

void KeyboardDlg::SetShown(uint32_t id, bool shown) {
  if (MControl* control = Control(id)) control->SetVisible(shown ? 1 : 0);
}

// ---- What the pages ask of the window -----------------------------------------------------

int KeyboardDlg::ShowMessage(const std::wstring& title, const std::wstring& message, int style) {
  capture_->EndForDialog();
  return static_cast<int>(ShowMessageBox(this, message, title, style, [this](int n) { return Text(n); }));
}

std::optional<int> KeyboardDlg::ChooseDpiColour() {
  capture_->EndForDialog();
  MousePaletteDlg dialog([this](int n) { return Text(n); });
  if (!dialog.Open(this)) return std::nullopt;
  if (dialog.ShowModal(SW_SHOW) != 1) return std::nullopt;  // its close button or the window manager
  return dialog.SelectedIndex();
}

// The wait dialog runs once the notification that posted has returned: a control that
// reported from inside its own input handling (an in-place editor ending) is never left
// under a modal loop. The task's end reaches this thread as a posted event too, so
// expecting it before the post means it cannot be missed.
OperationResult KeyboardDlg::PostWithWait(int32_t task, const std::function<OperationResult()>& post) {
  capture_->EndForDialog();
  wait_.Expect(task);
  const OperationResult result = post();
  if (result.status == OperationStatus::kQueued) RunOnWindowThread([this] { wait_.Run(*this); });
  else wait_.TaskEnded(task);  // nothing queued: there is nothing to wait for
  return result;
}

unsigned KeyboardDlg::ShowMessage(int text, int caption, int style) {
  capture_->EndForDialog();
  // When the options give a message_box, it answers instead of the dialog and its result is
  // returned.
  if (options_.message_box) return options_.message_box(text, caption, style);
  return ShowMessageBox(this, Text(text), Text(caption), style, [this](int n) { return Text(n); });
}

std::optional<std::wstring> KeyboardDlg::ChooseFile(const FileChoice& choice) {
  capture_->EndForDialog();
  // The choice is copied so that the parent window id can be filled in; without a backend the id
  // stays as given.
  FileChoice owned = choice;
  if (Tessel::Backend* backend = Win::GetBackend()) owned.parent_window = backend->NativeWindowId(GetSafeHwnd());
  // A chooser from the options wins over the one the constructor made, and the constructor makes
  // one whenever the options give none.
  FileChooser& chooser = options_.file_chooser ? *options_.file_chooser : *own_chooser_;
  return chooser.Choose(owned);
}

void KeyboardDlg::WaitForTask(int32_t code) {
  capture_->EndForDialog();
  wait_.Expect(code);  // the task's end is applied on this thread, after this handler
  RunOnWindowThread([this] { wait_.Run(*this); });
}

void KeyboardDlg::ReloadPage(PageReload page) {
  // Every page is offered the reload, and each page decides what it reloads.
  for (auto& p : pages_) p->Reload(page);
}

// ---- Events --------------------------------------------------------------------------------

void KeyboardDlg::ApplyEvent(const WorkerEvent& event) {
  // Event types not listed here change no window state, but they still reach the reloads and the
  // pages below.
  std::visit(
      [this](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, TaskStarted>) {
          task_running_ = true;
          // The window refuses input while a worker task runs and takes it again on TaskFinished.
          EnableWindow(0);
        } else if constexpr (std::is_same_v<E, BatteryRead>) {
          ShowBattery(e.level);
        } else if constexpr (std::is_same_v<E, DeviceStateChanged>) {
          ShowSelectorStates(e.selector);
          ShowDeviceView(e.view);
          // Records that a scan result arrived, which arms the first-scan paint hook in
          // OnWindowMessage.
          scanned_ = true;
          if (options_.on_device_view) options_.on_device_view(*this, e.view);
        } else if constexpr (std::is_same_v<E, WaitOver> || std::is_same_v<E, TaskDropped>) {
          // A dropped task (no device) ends its wait too: the dialog must not stay up.
          wait_.TaskEnded(e.code);
        } else if constexpr (std::is_same_v<E, TaskFinished>) {
          task_running_ = false;
          EnableWindow(1);
        }
      },
      event);
  // Pages are reloaded for the event before each page sees the event itself.
  ReloadPages(PagesToReload(event));
  for (auto& page : pages_) page->OnWorkerEvent(event);
}

void KeyboardDlg::ReloadPages(const PageReloads& pages) {
  // Reloads run in the order PageReloads gives, and each one is offered to every page.
  for (PageReload reload : pages.InOrder())
    for (auto& page : pages_) page->Reload(reload);
}

// ---- The catalogue -------------------------------------------------------------------------

void KeyboardDlg::AddDevice(const std::wstring& name, int32_t device_type) {
  // The list keeps every device even when the selector control is missing.
  devices_.emplace_back(name, device_type);
  if (CDeviceCtrl* selector = DeviceSelector()) selector->AddDevice(name.c_str(), 0, 0, device_type, false);
}

void KeyboardDlg::SetTitleText(const std::wstring& caption) {
  // This is the frame's caption, not the home page's device caption that SetCaption writes.
  if (auto* text = dynamic_cast<MText*>(FrameControl(kIdCaption))) text->SetTitle(caption.c_str());
}

void KeyboardDlg::SetVersionText(const std::wstring& version) {
  PageController* home = Page(kPageHome);
  if (auto* text = home ? dynamic_cast<MText*>(home->Find(HomePage::kVersion)) : nullptr)
    text->SetTitle(version.c_str());
}

void KeyboardDlg::SetNoticeText(const std::wstring& info) {
  PageController* home = Page(kPageHome);
  if (auto* text = home ? dynamic_cast<MText*>(home->Find(HomePage::kNotice)) : nullptr)
    text->SetTitle(info.c_str());
}

}  // namespace corvid::ui
