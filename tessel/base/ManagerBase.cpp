/*
 * Keeps the toolkit's process-wide state in statics: the instance handle, the default font, the
 * program folder and an in-memory resource table, mostly guarded by one recursive mutex. The
 * program folder comes from the library's own location unless SetAppFolder has set an override.
 * Skin paths and font paths are built on that folder.
 */
#include "tessel/base/ManagerBase.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "tessel/base/Utf8.h"

namespace Tessel {

HINSTANCE ManagerBase::m_hInstance = nullptr;
CString ManagerBase::m_fontname = L"Open Sans Semibold";
int ManagerBase::m_fontwidth = 18;

namespace {

CString& AppFolderOverride() {
  static CString folder;
  return folder;
}

struct ResourceKey {
  UINT id;
  bool fromProgram;
  // Orders by id, then by origin, so the program and the library may each register the same id
  // without one replacing the other.
  bool operator<(const ResourceKey& o) const { return id != o.id ? id < o.id : fromProgram < o.fromProgram; }
};
std::map<ResourceKey, std::vector<uint8_t>>& Resources() {
  static std::map<ResourceKey, std::vector<uint8_t>> resources;
  return resources;
}

// Passing the address of a function in this library makes dladdr name the shared object that holds
// it, and canonical resolves links so the real folder is used. If that fails, the running
// executable's folder is used, and if both fail, "./".
CString LibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ManagerBase::GetAppFolder), &info) && info.dli_fname) {
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return FromUtf8(path.parent_path().string() + "/");
  }
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? CString(L"./") : FromUtf8(exe.parent_path().string() + "/");
}

}  // namespace

std::recursive_mutex& ManagerBase::Lock() {
  static std::recursive_mutex mu;
  return mu;
}

void ManagerBase::SetInstance(HINSTANCE instance) { m_hInstance = instance; }
HINSTANCE ManagerBase::GetInstance() { return m_hInstance; }
CString ManagerBase::GetTheme() { return L"theme1/"; }

void ManagerBase::SetFont(CString name, int size) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  m_fontname = std::move(name);
  m_fontwidth = size;
}

void ManagerBase::SetFontName(CString name) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  m_fontname = std::move(name);
}

CString ManagerBase::GetFontName() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return m_fontname;
}

int ManagerBase::GetFontWidth() { return m_fontwidth; }

CString ManagerBase::GetAppFolder() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!AppFolderOverride().empty()) return AppFolderOverride();
  // Computed once, on the first call that finds no override. An override set later still wins
  // because it is checked first.
  static const CString folder = LibraryFolder();
  return folder;
}

void ManagerBase::SetAppFolder(CString folder) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Appends the separator so callers can simply concatenate: "/opt/app" becomes "/opt/app/". An
  // empty folder clears the override and brings back the library folder.
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  AppFolderOverride() = std::move(folder);
}

CString ManagerBase::GetSkinFolder() { return GetAppFolder() + L"skins/" + GetTheme(); }

CString ManagerBase::GetFontFile(const CString& fileName) { return GetAppFolder() + L"font/" + fileName; }

CString ManagerBase::SkinPath(const CString& name) {
  CString path = name;
  std::replace(path.begin(), path.end(), L'\\', L'/');
  // "icon//icon_pc.png" names one file below "icon".
  for (size_t pos; (pos = path.find(L"//")) != CString::npos;) path.erase(pos, 1);
  return GetSkinFolder() + path;
}

void ManagerBase::AddResource(UINT id, const CString&, std::vector<uint8_t> bytes, bool fromProgram) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Resources()[{id, fromProgram}] = std::move(bytes);
}

bool ManagerBase::FindResource(UINT id, const CString&, bool fromProgram, std::vector<uint8_t>* bytes) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = Resources().find({id, fromProgram});
  if (it == Resources().end()) return false;
  // Copies the stored bytes out; a null bytes pointer turns the call into a plain existence test.
  if (bytes) *bytes = it->second;
  return true;
}

}  // namespace Tessel
