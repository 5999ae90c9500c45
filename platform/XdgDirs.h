#pragma once
// The per-user folders of a freedesktop session. Each is read from the environment at every
// call (tests point them elsewhere), returned without a trailing "/".

#include <string>

namespace corvid {

// $HOME, else the password database's home of the user.
std::wstring HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::wstring ConfigHomeFolder();
// $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR of ConfigHomeFolder()/user-dirs.dirs
// ("$HOME" expanded, quotes removed), else $HOME/Documents.
std::wstring DocumentsFolder();
// $XDG_RUNTIME_DIR when it is an absolute path, else /tmp.
std::wstring RuntimeFolder();

}  // namespace corvid
