/*
 * Gives a control a title with its font, colour and alignment, and a skin strip of equal-width
 * frames taken from the paint manager's image cache by resource id or by file. Setters that change
 * what is drawn call UpdateControl(1); SetFont, SetTextFont and SetTextColor do not, so their
 * callers must repaint. DrawSkinFrame and DrawTitle are helpers that subclasses call from their
 * own DrawControl, and each draws nothing without an image or a title.
 */
#include "tessel/controls/MControlFont.h"

#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {

// The font name and size start from the framework-wide defaults, so a control drawn before any
// SetFont uses the window's font.
MControlFont::MControlFont(MObject* parent, UINT id, CRect rect, int visible, int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response),
      m_fontName(Manager::GetFontName()),
      m_fontSize(Manager::GetFontWidth()) {}

void MControlFont::SetTextFont(CString name) { m_fontName = std::move(name); }

void MControlFont::SetTextColor(Color colour) { m_textColor = colour; }

int MControlFont::SetImage(UINT id, CString type, int count) {
  if (!m_manager) return 0;
  ImgResInfo* info = m_manager->AddImgResInfo(id, type, count, 1);
  if (!info) return 0;
  m_image = info->pImage.get();
  m_frameWidth = info->nFrameWidth;
  m_frameHeight = info->nFrameHeight;
  m_imageCount = count;
  // A strip loaded from a resource has no file, so a path left by an earlier file load is cleared.
  m_imagePath.clear();
  UpdateControl(1);
  return 1;
}

int MControlFont::SetImage(const wchar_t* file, int count) {
  if (!TakeImage(file, count)) return 0;
  UpdateControl(1);
  return 1;
}

bool MControlFont::TakeImage(const wchar_t* file, int count) {
  if (!m_manager) return false;
  ImgResInfo* info = m_manager->AddImgResInfo(file, count);
  if (!info) return false;
  m_image = info->pImage.get();
  m_frameWidth = info->nFrameWidth;
  m_frameHeight = info->nFrameHeight;
  m_imageCount = count;
  m_imagePath = file;
  return true;
}

void MControlFont::SetControlTitle(const wchar_t* title) { m_title = title ? title : L""; }

CString MControlFont::GetControlTitle() { return m_title; }

void MControlFont::SetTitle(const wchar_t* title) {
  // The cached GDI font is dropped first so that GetGDIFont builds it anew on its next call.
  ClearGDIFont();
  SetControlTitle(title);
  UpdateControl(1);
}

void MControlFont::SetAlignment(UINT h) { SetAlignment(h, m_valign); }
void MControlFont::SetVAlignment(UINT v) { SetAlignment(m_halign, v); }

void MControlFont::SetAlignment(UINT h, UINT v) {
  // An unchanged pair returns here and skips the repaint.
  if (h == m_halign && v == m_valign) return;
  m_halign = h, m_valign = v;
  UpdateControl(1);
}

void MControlFont::SetFont(const wchar_t* name, int size, int style) {
  if (name) m_fontName = name;
  m_fontSize = size;
  m_fontStyle = style;
}

std::unique_ptr<FontFamily> MControlFont::GetFontFamily(const wchar_t* name) {
  if (!m_manager) return nullptr;
  FontFamily* family = m_manager->FindTempFont(name);
  return family ? std::make_unique<FontFamily>(*family) : nullptr;
}

Font MControlFont::GetTitleFont() {
  Font font{m_fontName, m_fontSize, m_fontStyle};
  // A family found in the manager's temporary font table replaces the family named by m_fontName;
  // without a manager or a match, the name stays as it is.
  if (m_manager)
    if (FontFamily* family = m_manager->FindTempFont(m_fontName.c_str())) font.family = family->GetDescription();
  return font;
}

HFONT MControlFont::GetGDIFont() {
  // Built once from the framework's font name, cut to its first 32 characters, with this control's
  // size and style; it stays cached until ClearGDIFont.
  if (!m_gdiFont) {
    CString face = Manager::GetFontName().substr(0, 32);
    m_gdiFont = std::make_unique<Font>(Font{face, m_fontSize, m_fontStyle});
  }
  return m_gdiFont.get();
}

void MControlFont::DrawSkinFrame(HDC dc, const CRect& dst, int frame, int corner) {
  if (!m_image || m_frameWidth <= 0 || m_frameHeight <= 0) return;
  // Frames lie side by side, so frame 2 of a strip with 40-pixel frames is read from x = 80.
  if (corner > 0)
    MRender::DrawImageFrame(dc, m_image, dst, frame * m_frameWidth, 0, m_frameWidth, m_frameHeight, corner);
  else
    MRender::DrawImage(dc, m_image, dst, frame * m_frameWidth, 0, m_frameWidth, m_frameHeight);
}

void MControlFont::DrawTitle(HDC dc, const CRect& rect, Color colour) {
  const CString title = GetControlTitle();
  if (title.empty()) return;
  MRender::DrawString(dc, rect, title.c_str(), GetTitleFont(), colour, m_halign, m_valign);
}

}  // namespace Tessel
