#pragma once
// The window's tray icon: the picture, the product name as tooltip, the two-item menu (texts
// read each time it opens) and the events, which arrive on the tray's own thread and are
// carried to the window's thread before anything is done with them.

#include <functional>
#include <memory>
#include <string>

#include "platform/tray/TrayIcon.h"

namespace corvid::ui {

// The tray menu's commands (the menu's items, in this order).
inline constexpr int kTrayCloseBehaviour = 200;
inline constexpr int kTrayExit = 100;
inline constexpr int kTrayCloseBehaviourText = 10;
inline constexpr int kTrayExitText = 11;
inline constexpr char kTrayIconName[] = "corvid";

// Builds the tray (the desktop's, or a headless one in tests) from a finished setup.
using TrayFactory = std::function<std::unique_ptr<TrayIcon>(TrayIconSetup)>;

// A PNG (or ICO) file as the tray's straight-alpha pixels, at most 64 pixels a side (a larger
// picture is scaled down in its proportions); empty when it cannot be read.
TrayImage TrayImageFromFile(const std::wstring& path);

// What the link needs from the window. `post` runs a call on the window's thread (it may
// drop it when the window is gone); `text` reads a numbered text in the current language
// (called on the tray's thread when the menu opens).
struct TrayLinkHooks {
  std::function<void(std::function<void()>)> post;
  std::function<std::wstring(int)> text;
  // On the window's thread.
  std::function<void()> show_window;
  std::function<void(int command)> command;
  std::function<void(int x, int y)> context_menu;
};

class TrayLink {
 public:
  TrayLink() = default;
  ~TrayLink() { Remove(); }
  TrayLink(const TrayLink&) = delete;
  TrayLink& operator=(const TrayLink&) = delete;

  // Makes the icon and puts it up.
  void Add(const TrayFactory& factory, const std::wstring& tooltip, const std::wstring& icon_file,
           TrayLinkHooks hooks);
  // Takes the icon down and ends its thread; safe to repeat.
  void Remove();
  // Whether a tray host shows the icon now (false when there is none).
  bool HostPresent() const { return tray_ && tray_->HostPresent(); }
  TrayIcon* Icon() const { return tray_.get(); }

 private:
  std::shared_ptr<TrayLinkHooks> hooks_;
  std::unique_ptr<TrayIcon> tray_;
};

}  // namespace corvid::ui
