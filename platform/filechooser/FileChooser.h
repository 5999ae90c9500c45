#pragma once
// Asking the user for a file to open or save. The desktop's own dialog is used where there is
// one: the portal's FileChooser over D-Bus when a portal runs, else zenity or kdialog when
// installed; without either the caller's own dialog asks. Tests give the path directly.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvid {

struct FileChoice {
  bool save = false;         // a save dialog (confirms overwriting) rather than an open dialog
  std::wstring title;
  std::wstring filter_name;  // "Profile (*.xml)"
  std::wstring pattern;      // "*.xml"
  std::wstring suggested_name;  // save dialogs
  unsigned long parent_window = 0;  // X11 window id the dialog belongs to; 0: none
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen path; nothing when the user cancelled or no dialog could be shown.
  virtual std::optional<std::wstring> Choose(const FileChoice& choice) = 0;
};

// Always answers the path it was given (tests, corvidctl); an empty path is a cancel.
class FixedPathChooser : public FileChooser {
 public:
  explicit FixedPathChooser(std::wstring path) : path_(std::move(path)) {}
  std::optional<std::wstring> Choose(const FileChoice& choice) override;
  const std::vector<FileChoice>& asked() const { return asked_; }

 private:
  std::wstring path_;
  std::vector<FileChoice> asked_;
};

// xdg-desktop-portal's org.freedesktop.portal.FileChooser on the session bus.
class PortalFileChooser : public FileChooser {
 public:
  // Whether a portal answers on the session bus now.
  static bool Available();
  std::optional<std::wstring> Choose(const FileChoice& choice) override;
};

// zenity or kdialog, run as a program that prints the chosen path.
class CommandFileChooser : public FileChooser {
 public:
  enum class Tool { kZenity, kKdialog };
  explicit CommandFileChooser(Tool tool) : tool_(tool) {}
  // The first of zenity and kdialog found on PATH.
  static std::optional<Tool> Installed();
  // The program's arguments for a choice (argv[0] included).
  static std::vector<std::string> Arguments(Tool tool, const FileChoice& choice);
  std::optional<std::wstring> Choose(const FileChoice& choice) override;

 private:
  Tool tool_;
};

// The program's own small path dialog, for desktops with neither portal nor helper.
using OwnFileDialog = std::function<std::optional<std::wstring>(const FileChoice&)>;

// Chooses per call, so a portal that starts or stops meanwhile is noticed.
class SystemFileChooser : public FileChooser {
 public:
  explicit SystemFileChooser(OwnFileDialog own_dialog) : own_dialog_(std::move(own_dialog)) {}
  std::optional<std::wstring> Choose(const FileChoice& choice) override;

 private:
  OwnFileDialog own_dialog_;
};

// A file:// URI as a local path ("%XX" escapes decoded); nothing for other URIs.
std::optional<std::wstring> PathFromFileUri(const std::string& uri);

}  // namespace corvid
