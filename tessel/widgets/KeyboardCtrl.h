#pragma once
// A keyboard picture whose keys can be checked, coloured, animated as a light effect and
// described by hover tips. Display modes:
//   100  every key as a filled tile with its name and icon (no picture)
//   101  the picture; checked, hovered and selected keys outlined; the frame-select rectangle
//   102  the picture; every key outlined in cyan with the alpha of the current light frame
//   103  the picture; every key outlined in its own colour (a left click toggles it)
//   104  the picture; every key outlined in its own colour with the music brightness as alpha
// Without a picture, modes 101-104 show only the window background.
//
// Notifications: 2 left release inside (selected index or -1, key value or 0); 5 right
// release inside that ends no drag (selection, key value or 0); 24 a right release ending
// a frame-select drag (0, 0).

#include <memory>
#include <mutex>
#include <vector>

#include "tessel/controls/MPanel.h"

namespace Tessel {

class CKeyboardTips;

struct KEY_INFO {
  int index = 0;
  DWORD keyValue = 0;
  CString name;
  CString text;
  CString tip1;
  CString tip2;
  CRect rect;  // relative to the keyboard picture's origin
  int checked = 0;
  COLORREF colour = 0x0000E1FF;
  std::unique_ptr<Image> icon;
  int iconWidth = 0, iconHeight = 0;
};

// Where the light effect frames come from (the page passes the light-frame store's
// frames in): frame-major, one byte per key and frame.
class KeyboardLightFrames {
 public:
  virtual ~KeyboardLightFrames() = default;
  // The frames of a light mode; empty when there are none.
  virtual std::vector<unsigned char> GetFrames(int lightMode) = 0;
};

class KeyboardCtrl : public MPanel {
 public:
  enum Mode { kTiles = 100, kOutlined = 101, kLightFrames = 102, kKeyColours = 103, kMusic = 104 };
  static constexpr COLORREF kToggleColour = 0x00FFFF00;

  KeyboardCtrl(MObject* parent, UINT id, CRect rect, int visible = 1);
  ~KeyboardCtrl() override;

  const wchar_t* GetClassNameW() const override { return L"KeyboardCtrl"; }

  int AddKeyItem(const wchar_t* name, const wchar_t* text, DWORD keyValue, CRect rect, CString iconFile);
  void ClearItem();
  std::vector<KEY_INFO*> GetKeyItems() const;
  int GetKeyCount() const;
  void SetKeyboardImage(CString file);
  bool HasKeyboardImage() const { return m_image != nullptr; }
  void SetWidthAndHeight(int w, int h);
  void SetKeyboardCtrlMode(int mode);
  int GetKeyboardCtrlMode() const { return m_mode; }
  void SetSelectItem(int index) { m_select = index; }
  int GetSelectItem() const { return m_select; }
  int GetHoverItem() const { return m_hover; }
  void SetKeyCheck(DWORD key, int checked);
  int GetCheckItemCount() const;
  void ResetAllItemCheck();
  void ResetAllItemCheck(int checked);
  void SetKeyColor(DWORD key, COLORREF colour);
  COLORREF GetKeyColor(DWORD key) const;
  void ResetAllItemsColor(COLORREF colour);
  void SetAllSelectColor(COLORREF colour);
  void SetLightModeColor(int white, COLORREF colour);
  void SetMusicBrightness(int brightness);
  int GetMusicBrightness() const { return m_brightness; }
  void SetLightModeData(const unsigned char* bytes, int count);
  // Reads the frames of a light mode from the source; false (no animation) without frames.
  bool LoadLightFrames(KeyboardLightFrames& source, int lightMode);
  int GetFrameCount() const { return m_frameCount; }
  int GetCurrentFrame() const { return m_frame; }
  // The light byte of a key in the current frame; 255 without light data.
  int GetLightAlpha(int key) const;
  void SetLightSpeed(int speed);
  int GetTicksPerFrame() const { return m_ticksPerFrame; }
  void SetKeyDesc(DWORD key, CString text);
  void SetTipKey(DWORD key, CString line1, CString line2);
  void ResetTipKey();
  void SetTips(KEY_INFO* key, CRect rect, bool show);
  CKeyboardTips* GetTipsWindow() const { return m_tips.get(); }
  int GetCurrentKeyValue() const { return m_currentKey; }
  void EnableFrameSelect(int enable) { m_frameSelect = enable; }
  void EnableKBTips(bool enable) { m_tipsEnabled = enable; }
  bool IsDragging() const { return m_dragging; }
  // A key's rectangle on the window.
  CRect KeyWindowRect(const KEY_INFO& key) const;

  void InitControl(PaintManager* manager) override;
  void SetControlRect(CRect rect) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlTimer() override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  int OnControlRButtonDown(UINT flags, CPoint pt) override;
  int OnControlRButtonUp(UINT flags, CPoint pt) override;

 private:
  void FollowAnimation();
  int KeyAt(CPoint pt) const;
  void CalFrameSelect();
  void EndDrag();
  void RepaintUnlessAnimating();
  void DrawKeys(HDC dc, int ox, int oy);
  // The keys' window rectangles with their outlines, within the control.
  CRect KeysArea() const;
  // Every key's outline at full strength, relative to the control (rebuilt when the keys or
  // their place change); each paint colours it key by key.
  cairo_surface_t* OutlineMask(int ox, int oy);
  void DrawKeyTile(HDC dc, const KEY_INFO& key, const CRect& r, const Font& font);
  KEY_INFO* FindLocked(DWORD key) const;

  mutable std::mutex m_itemLock;
  std::vector<std::unique_ptr<KEY_INFO>> m_keys;
  int m_hover = -1, m_select = -1;
  int m_mode = kTiles;
  std::unique_ptr<Image> m_image;
  int m_imageWidth = 0, m_imageHeight = 0;
  int m_offsetX = 6, m_offsetY = 6;
  double m_scale = 1.0;
  std::vector<unsigned char> m_light;
  int m_frameCount = 0, m_frame = 0;
  int m_tick = 0, m_ticksPerFrame = 0;
  int m_brightness = 255;
  int m_currentKey = 0;
  bool m_tipsEnabled = false;
  std::unique_ptr<CKeyboardTips> m_tips;
  int m_frameSelect = 0;
  bool m_dragging = false, m_pressArmed = false;
  CPoint m_pressPoint, m_currentPoint;
  cairo_surface_t* m_mask = nullptr;
  CPoint m_maskOrigin;
  CSize m_maskSize;
  size_t m_maskKeys = 0;
};

}  // namespace Tessel
