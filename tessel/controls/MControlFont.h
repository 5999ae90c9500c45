#pragma once
// A control with text and a skin image: the title and its font, colour and alignment, and
// the skin strip borrowed from the window's image cache.

#include <memory>

#include "tessel/framework/MControl.h"
#include "tessel/render/Fonts.h"
#include "tessel/render/Image.h"

namespace Tessel {

class MControlFont : public MControl {
 public:
  MControlFont(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1, int response = 1);

  // Virtual operations added after MControl's, in order.
  virtual void SetTextFont(CString name);
  virtual void SetTextColor(Color colour);
  virtual int SetImage(UINT id, CString type, int count);
  virtual int SetImage(const wchar_t* file, int count);
  virtual void SetControlTitle(const wchar_t* title);
  virtual CString GetControlTitle();

  void SetTitle(const wchar_t* title);
  CString GetTitle() { return GetControlTitle(); }
  void SetAlignment(UINT h);
  void SetVAlignment(UINT v);
  void SetAlignment(UINT h, UINT v);
  void GetAlignment(UINT& h, UINT& v) const { h = m_halign, v = m_valign; }
  void SetFont(const wchar_t* name, int size, int style);
  CString GetTextFont() const { return m_fontName; }
  void SetFontWidth(int size) { m_fontSize = size; }
  int GetFontWidth() const { return m_fontSize; }
  void SetFontStyle(int style) { m_fontStyle = style; }
  int GetFontStyle() const { return m_fontStyle; }
  Color GetTextColor() const { return m_textColor; }
  Color GetCaretColor() const override { return m_textColor; }
  void SetTextRenderingHint(TextRenderingHint hint) { m_hint = hint; }
  TextRenderingHint GetTextRenderingHint() const { return m_hint; }
  // A copy of the family the window's text uses; null without a manager or family.
  std::unique_ptr<FontFamily> GetFontFamily(const wchar_t* name);
  // The font this control draws its title with (family of the window's font table).
  Font GetTitleFont();
  HFONT GetGDIFont();
  void ClearGDIFont() { m_gdiFont.reset(); }

  CSize GetImageSize() const { return {m_frameWidth, m_frameHeight}; }
  void SetImageCount(int count) { m_imageCount = count; }
  int GetImageCount() const { return m_imageCount; }
  CString GetImagePath() const { return m_imagePath; }
  Image* GetImage() const { return m_image; }

  // Draws skin frame `frame` of the strip stretched over `dst` as a nine-grid with `corner`
  // (corner 0: a plain stretch). Nothing when there is no image or the frame is empty.
  void DrawSkinFrame(HDC dc, const CRect& dst, int frame, int corner);
  // Draws the title in `rect` with the control's font and alignment.
  void DrawTitle(HDC dc, const CRect& rect, Color colour);

 protected:
  // Takes a strip of `count` frames from the window's image cache, without a repaint.
  bool TakeImage(const wchar_t* file, int count);

  CString m_title;
  CString m_fontName;
  int m_fontSize;
  int m_fontStyle = FontStyleRegular;
  Color m_textColor = 0xFFFFFFFF;
  UINT m_halign = 0;
  UINT m_valign = 4;
  TextRenderingHint m_hint = TextRenderingHintClearTypeGridFit;
  std::unique_ptr<Font> m_gdiFont;
  Image* m_image = nullptr;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  int m_imageCount = 4;
  CString m_imagePath;
};

}  // namespace Tessel
