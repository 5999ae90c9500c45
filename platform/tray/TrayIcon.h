#pragma once
// The program's icon in the desktop's tray. Where a StatusNotifierWatcher runs on the session
// bus the icon is a StatusNotifierItem (with its menu over com.canonical.dbusmenu); where none
// does, the icon docks into the XEmbed system tray of the X screen. Either way the icon is
// offered again when a tray host appears later, and the owner can ask whether a host shows
// it now (a window must not hide into a tray that is not there).
//
// Events and menu texts are asked for on the tray's own thread: the owner forwards them to
// its UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvid {

// Pixels 0xAARRGGBB (straight alpha), rows top to bottom.
struct TrayImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

struct TrayMenuItem {
  int command = 0;  // what a choice of the item reports
  std::wstring text;
};

enum class TrayEventKind {
  kActivate,     // the icon was clicked: show the window
  kMenuCommand,  // an item of the host's menu was chosen (`command`)
  kContextMenu,  // the host has no menu of its own: the owner shows its menu at (x, y)
  kHostChanged,  // a tray host appeared or went away: ask HostPresent() again
};

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::kActivate;
  int command = 0;
  int x = 0, y = 0;
};

struct TrayIconSetup {
  std::string id = "corvid";
  std::wstring tooltip;   // the product name; cut to 127 characters
  std::string icon_name;  // name in the icon theme, for hosts that prefer it
  TrayImage image;        // the picture itself
  // The menu's items, asked for each time the menu opens (the texts follow the language).
  std::function<std::vector<TrayMenuItem>()> menu;
  std::function<void(const TrayEvent&)> on_event;
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Puts the icon up, now or as soon as a host appears. Repeating it changes nothing.
  virtual void Show() = 0;
  // Takes the icon down (every exit path does this before the process ends).
  virtual void Remove() = 0;
  // Whether a tray host shows the icon now.
  virtual bool HostPresent() const = 0;
};

// Records what the owner did and lets tests act as the host.
class HeadlessTray : public TrayIcon {
 public:
  explicit HeadlessTray(TrayIconSetup setup) : setup_(std::move(setup)) {}
  void Show() override { shown_ = true, ++shows_; }
  void Remove() override { shown_ = false, ++removes_; }
  bool HostPresent() const override { return shown_ && host_; }

  // The host appears or goes away; the owner hears of it.
  void SetHost(bool present);
  void Click() { Send({TrayEventKind::kActivate}); }
  // Opens the host's menu: the texts the owner gives now.
  std::vector<TrayMenuItem> OpenMenu() const { return setup_.menu ? setup_.menu() : std::vector<TrayMenuItem>{}; }
  void Choose(int command) { Send({TrayEventKind::kMenuCommand, command}); }

  bool shown() const { return shown_; }
  int shows() const { return shows_; }
  int removes() const { return removes_; }
  const TrayIconSetup& setup() const { return setup_; }

 private:
  void Send(const TrayEvent& event) {
    if (shown_ && setup_.on_event) setup_.on_event(event);
  }

  TrayIconSetup setup_;
  bool shown_ = false;
  bool host_ = true;
  int shows_ = 0;
  int removes_ = 0;
};

// A StatusNotifierItem on the session bus ($DBUS_SESSION_BUS_ADDRESS), over sd-bus on a thread
// of its own. A bus that goes away is connected to again every half second.
std::unique_ptr<TrayIcon> MakeStatusNotifierTray(TrayIconSetup setup);
// An XEmbed tray icon on a display connection of its own (`display_name` empty: $DISPLAY).
std::unique_ptr<TrayIcon> MakeXEmbedTray(TrayIconSetup setup, std::string display_name = {});
// Both: the StatusNotifierItem where a watcher takes it, else the XEmbed icon.
std::unique_ptr<TrayIcon> MakeDesktopTray(TrayIconSetup setup, std::string display_name = {});

// The tooltip as hosts get it: at most 127 characters.
std::wstring TrayTooltip(const std::wstring& tooltip);

}  // namespace corvid
