#include "tessel/framework/Manager.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/window/WindowSystem.h"
#include "tessel/framework/Utf8.h"
#include "tessel/render/Fonts.h"

namespace Tessel {

HINSTANCE Manager::m_hInstance = nullptr;
CString Manager::m_fontname = L"Open Sans Semibold";
int Manager::m_fontwidth = 18;
DWORD Manager::m_select_color = 0xFF10A8FD;
int Manager::m_gdiplusStartupInput = 1;
uintptr_t Manager::m_gdiplusToken = 0;
UINT Manager::m_uControlID = 0;

namespace {

std::vector<MWindow*>& Windows() {
  static std::vector<MWindow*> windows;
  return windows;
}

CString& AppFolderOverride() {
  static CString folder;
  return folder;
}

struct ResourceKey {
  UINT id;
  bool fromProgram;
  bool operator<(const ResourceKey& o) const { return id != o.id ? id < o.id : fromProgram < o.fromProgram; }
};
std::map<ResourceKey, std::vector<uint8_t>>& Resources() {
  static std::map<ResourceKey, std::vector<uint8_t>> resources;
  return resources;
}

CString LibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Manager::GetAppFolder), &info) && info.dli_fname) {
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return FromUtf8(path.parent_path().string() + "/");
  }
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? CString(L"./") : FromUtf8(exe.parent_path().string() + "/");
}

}  // namespace

std::recursive_mutex& Manager::Lock() {
  static std::recursive_mutex mu;
  return mu;
}

void Manager::SetInstance(HINSTANCE instance) { m_hInstance = instance; }
HINSTANCE Manager::GetInstance() { return m_hInstance; }
CString Manager::GetTheme() { return L"theme1/"; }

void Manager::SetFont(CString name, int size) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  m_fontname = std::move(name);
  m_fontwidth = size;
}

void Manager::SetFontName(CString name) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  m_fontname = std::move(name);
}

CString Manager::GetFontName() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return m_fontname;
}

int Manager::GetFontWidth() { return m_fontwidth; }
DWORD Manager::GetSelectColor() { return m_select_color; }

int Manager::InitGdiplus() {
  Fonts::RegisterProgramFonts();
  std::lock_guard<std::recursive_mutex> g(Lock());
  Windows().clear();
  m_gdiplusToken = 1;
  return 1;
}

void Manager::UnInitGdiplus() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Windows().clear();
  m_gdiplusToken = 0;
}

void Manager::AddWnd(MWindow* window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (window && std::find(Windows().begin(), Windows().end(), window) == Windows().end()) Windows().push_back(window);
}

void Manager::DeleteWnd(MWindow* window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto& w = Windows();
  w.erase(std::remove(w.begin(), w.end(), window), w.end());
}

std::vector<MWindow*> Manager::GetWnds() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return Windows();
}

void Manager::MessageLoop() {
  MSG msg;
  while (Win::GetMessageW(&msg)) {
    if (PreTranslateMessage(&msg)) continue;
    Win::TranslateMessage(&msg);
    Win::DispatchMessageW(&msg);
  }
}

int Manager::PreTranslateMessage(MSG*) {
  return (Win::GetKeyState(VK_MENU) & 0x8000) && (Win::GetKeyState(VK_F4) & 0x8000) ? 1 : 0;
}

CString Manager::GetAppFolder() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!AppFolderOverride().empty()) return AppFolderOverride();
  static const CString folder = LibraryFolder();
  return folder;
}

void Manager::SetAppFolder(CString folder) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  AppFolderOverride() = std::move(folder);
}

CString Manager::GetSkinFolder() { return GetAppFolder() + L"skins/" + GetTheme(); }

CString Manager::GetFontFile(const CString& fileName) { return GetAppFolder() + L"font/" + fileName; }

CString Manager::SkinPath(const CString& name) {
  CString path = name;
  std::replace(path.begin(), path.end(), L'\\', L'/');
  // "icon//icon_pc.png" names one file below "icon".
  for (size_t pos; (pos = path.find(L"//")) != CString::npos;) path.erase(pos, 1);
  return GetSkinFolder() + path;
}

void Manager::AddResource(UINT id, const CString&, std::vector<uint8_t> bytes, bool fromProgram) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Resources()[{id, fromProgram}] = std::move(bytes);
}

bool Manager::FindResource(UINT id, const CString&, bool fromProgram, std::vector<uint8_t>* bytes) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = Resources().find({id, fromProgram});
  if (it == Resources().end()) return false;
  if (bytes) *bytes = it->second;
  return true;
}

}  // namespace Tessel
