#pragma once
// The process-wide toolkit settings that drawing needs: the instance, the default font, the
// program and skin folders and the program's in-memory resources. Manager (framework) adds
// the window list, the message loop and start-up on top of these.

#include <cstdint>
#include <mutex>
#include <vector>

#include "tessel/base/Types.h"

namespace Tessel {

class ManagerBase {
 public:
  static HINSTANCE m_hInstance;
  static CString m_fontname;  // "Open Sans Semibold"
  static int m_fontwidth;     // default font size in pixels (18)

  static void SetInstance(HINSTANCE instance);
  static HINSTANCE GetInstance();
  // The skin sub-folder, always "theme1/".
  static CString GetTheme();
  static void SetFont(CString name, int size);
  static void SetFontName(CString name);
  static CString GetFontName();
  static int GetFontWidth();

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

 protected:
  static std::recursive_mutex& Lock();
};

}  // namespace Tessel
