#pragma once
// Fonts: the program's font files registered with fontconfig for this process, font families
// as the text layer names them, and the attributes of one text font.

#include <pango/pango.h>

#include <string>

#include "tessel/base/Types.h"

namespace Tessel {

// A family as text drawing uses it: the family name and, for files such as
// "OpenSans-Semibold.ttf", the style that belongs to it ("Open Sans Semibold").
class FontFamily {
 public:
  FontFamily(CString name, CString description) : name_(std::move(name)), description_(std::move(description)) {}
  const CString& GetFamilyName() const { return name_; }
  // What the text layer is asked for: family plus style words.
  const CString& GetDescription() const { return description_; }

 private:
  CString name_;
  CString description_;
};

// The font of one piece of text: a family description, a size in pixels and FontStyle bits.
struct Font {
  CString family = L"Open Sans Semibold";
  int size = 18;
  int style = FontStyleRegular;
  bool operator==(const Font& o) const { return family == o.family && size == o.size && style == o.style; }
};
using HFONT = const Font*;

namespace Fonts {

// Adds a font file for this process. False (and nothing added) for a file that is missing
// or not a font. `description` receives "family style" of its first face.
bool RegisterFile(const CString& path, CString* family = nullptr, CString* description = nullptr);
// Registers the program folder's font/*.ttf once per process.
void RegisterProgramFonts();
// Whether fontconfig knows the family a description names ("Open Sans Semibold" names
// the family "Open Sans").
bool FamilyExists(const CString& description);
// A new description for text of this font; the caller frees it.
PangoFontDescription* Describe(const Font& font);

}  // namespace Fonts
}  // namespace Tessel
