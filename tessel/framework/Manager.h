#pragma once
// Process-wide toolkit settings: the instance, the default font, the selection colour, the
// program and skin folders, the program's in-memory resources and the plain message loop.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "tessel/framework/Types.h"

namespace Tessel {

using HINSTANCE = void*;
class MWindow;

class Manager {
 public:
  static HINSTANCE m_hInstance;
  static CString m_fontname;   // "Open Sans Semibold"
  static int m_fontwidth;      // default font size in pixels (18)
  static DWORD m_select_color; // ARGB 0xFF10A8FD
  static int m_gdiplusStartupInput;
  static uintptr_t m_gdiplusToken;
  static UINT m_uControlID;

  static void SetInstance(HINSTANCE instance);
  static HINSTANCE GetInstance();
  // The skin sub-folder, always "theme1/".
  static CString GetTheme();
  static void SetFont(CString name, int size);
  static void SetFontName(CString name);
  static CString GetFontName();
  static int GetFontWidth();
  static DWORD GetSelectColor();
  // Toolkit start-up: registers the program folder's font files for the process.
  static int InitGdiplus();
  static void UnInitGdiplus();
  static void AddWnd(MWindow* window);
  static void DeleteWnd(MWindow* window);
  static std::vector<MWindow*> GetWnds();
  static void MessageLoop();
  // 1 while both Alt and F4 are held down.
  static int PreTranslateMessage(MSG* msg);

  // The program folder (with a trailing '/'): the folder of the toolkit library, which lives
  // beside the program. Tests may point it elsewhere.
  static CString GetAppFolder();
  static void SetAppFolder(CString folder);
  static CString GetSkinFolder();
  static CString GetFontFile(const CString& fileName);
  // Skin names use '\' or '/' as separators; the file system wants '/'.
  static CString SkinPath(const CString& name);

  // Resources: images and fonts the program (fromProgram) or the library provides by id.
  static void AddResource(UINT id, const CString& type, std::vector<uint8_t> bytes, bool fromProgram = true);
  static bool FindResource(UINT id, const CString& type, bool fromProgram, std::vector<uint8_t>* bytes);

 private:
  static std::recursive_mutex& Lock();
};

}  // namespace Tessel
