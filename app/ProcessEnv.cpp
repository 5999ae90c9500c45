/*
 * Works out the program, data and settings paths (the program folder only once per process) and
 * bundles them with a language id into an Environment.
 */
#include "app/ProcessEnv.h"

#include <unistd.h>

#include "platform/Text.h"
#include "platform/XdgDirs.h"

namespace corvid {
namespace {

std::wstring ExecutableFolder() {
  std::string target(4096, '\0');
  for (;;) {
    // readlink writes no terminating NUL and truncates silently, so a result that fills the whole
    // buffer is retried with a buffer twice the size.
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) return L"./";
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  const size_t slash = target.rfind('/');
  // The trailing slash is kept, so /opt/app/bin/corvid gives /opt/app/bin/.
  if (slash == std::string::npos) return L"./";
  return Utf8ToWide(target.substr(0, slash + 1));
}

}  // namespace

std::wstring GetProgramFolder() {
  // A function-local static is computed once, on the first call, and C++ makes that initialisation
  // safe across threads.
  static const std::wstring folder = ExecutableFolder();
  return folder;
}

std::wstring GetDocumentsFolder() { return DocumentsFolder(); }

std::wstring GetDataFolder() { return GetDocumentsFolder() + L"/" + kProductName + L" Files/"; }

std::wstring GetSettingsFilePath() { return ConfigHomeFolder() + L"/" + kProductName + L"/registry.ini"; }

Environment ProcessEnvironment(int language_id) {
  Environment environment;
  environment.program_folder = GetProgramFolder();
  environment.data_folder = GetDataFolder();
  environment.settings_file = GetSettingsFilePath();
  environment.language_id = language_id;
  return environment;
}

bool EnableDebugPrivilege() { return true; }

}  // namespace corvid
