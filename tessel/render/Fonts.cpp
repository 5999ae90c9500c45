/*
 * Registers font files with fontconfig for this process and builds text-layer font descriptions.
 * RegisterFile records each added file with its family and description under a shared lock,
 * answers repeat requests from that record, and tells the text layer after each real addition.
 * RegisterProgramFonts runs once and feeds every font file of the program's font folder through
 * RegisterFile. FamilyExists asks fontconfig, under the same lock, whether a description's family
 * is installed, and Describe turns a Font into a new description the caller must free.
 */
#include "tessel/render/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "tessel/base/ManagerBase.h"
#include "tessel/base/Utf8.h"

namespace Tessel::Fonts {
namespace {

// A function-local static, so the mutex exists before its first use from any thread; it guards the
// fontconfig calls and the record of added files.
std::mutex& FontLock() {
  static std::mutex mu;
  return mu;
}

// Files added so far, with their family and description. Every window's manager adds the
// program's typefaces when it starts; adding a file again would make the text layer drop all
// it has cached (a new popup or menu then paid milliseconds of font matching).
std::map<std::string, std::pair<CString, CString>>& AddedFiles() {
  // Keyed by the file's UTF-8 path; the value holds the family, then the description.
  static std::map<std::string, std::pair<CString, CString>> added;
  return added;
}

void TellTextLayer() {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  // Only a fontconfig-backed font map can be told that its configuration changed; any other map is
  // left alone.
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

}  // namespace

bool RegisterFile(const CString& path, CString* family, CString* description) {
  const std::string file = ToUtf8(path);
  {
    // The lock is held only for the lookup, not during the slower file query below.
    std::lock_guard<std::mutex> g(FontLock());
    const auto added = AddedFiles().find(file);
    if (added != AddedFiles().end()) {
      if (family) *family = added->second.first;
      if (description) *description = added->second.second;
      return true;
    }
  }
  std::error_code ec;
  // A missing path or a directory gives false before fontconfig is asked anything.
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  int count = 0;
  // Only face 0 is queried, so a collection file is described by its first face.
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
  if (!face) return false;  // not a font: nothing is registered
  FcChar8* fam = nullptr;
  FcChar8* style = nullptr;
  CString famName, desc;
  if (FcPatternGetString(face, FC_FAMILY, 0, &fam) == FcResultMatch) famName = FromUtf8(reinterpret_cast<char*>(fam));
  // The description is the family plus any style except Regular: family Open Sans with style
  // Semibold gives Open Sans Semibold, while Regular leaves just Open Sans.
  desc = famName;
  if (FcPatternGetString(face, FC_STYLE, 0, &style) == FcResultMatch) {
    CString s = FromUtf8(reinterpret_cast<char*>(style));
    if (s != L"Regular" && !s.empty()) desc += L" " + s;
  }
  FcPatternDestroy(face);
  {
    std::lock_guard<std::mutex> g(FontLock());
    // If fontconfig refuses the file, the record stays unchanged and the file can be tried again.
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str()))) return false;
    AddedFiles()[file] = {famName, desc};
    // Done only after a real addition, since telling the text layer makes it drop its cache.
    TellTextLayer();
  }
  if (family) *family = famName;
  if (description) *description = desc;
  return true;
}

void RegisterProgramFonts() {
  static std::once_flag once;
  // call_once keeps repeated calls from several managers to a single pass over the folder.
  std::call_once(once, [] {
    const std::string folder = ToUtf8(ManagerBase::GetAppFolder()) + "font";
    std::error_code ec;
    // The error_code overload turns a missing folder into an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const auto ext = entry.path().extension().string();
      // Only these exact extensions count; any other spelling of the case is skipped.
      if (ext == ".ttf" || ext == ".otf" || ext == ".TTF") RegisterFile(FromUtf8(entry.path().string()));
    }
  });
}

bool FamilyExists(const CString& description) {
  PangoFontDescription* desc = pango_font_description_from_string(ToUtf8(description).c_str());
  const char* family = pango_font_description_get_family(desc);
  bool found = false;
  // A description with no family, or an empty one, gives false without asking fontconfig.
  if (family && *family) {
    std::lock_guard<std::mutex> g(FontLock());
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(FcConfigGetCurrent(), pattern, os);
    found = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
  }
  pango_font_description_free(desc);
  return found;
}

PangoFontDescription* Describe(const Font& font) {
  PangoFontDescription* desc = pango_font_description_from_string(ToUtf8(font.family).c_str());
  // The size is absolute, in Pango units and clamped to at least one pixel: size 18 becomes 18 ×
  // PANGO_SCALE, and 0 or a negative size becomes 1 × PANGO_SCALE.
  pango_font_description_set_absolute_size(desc, std::max(1, font.size) * PANGO_SCALE);
  if (font.style & FontStyleBold) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
  if (font.style & FontStyleItalic) pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
  return desc;
}

}  // namespace Tessel::Fonts
