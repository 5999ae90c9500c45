/*
 * Builds the picker's children once in InitControl and keeps pointers to the presets, the field,
 * the current swatch and the value labels. ShowColour copies m_colour to the current swatch and
 * the four values. A press on a preset and a pick from the field both update m_colour and report
 * code 27 before the panel's own handling runs.
 */
#include "tessel/widgets/CColorPalette.h"

#include <cwchar>

#include "tessel/controls/CColorButton.h"
#include "tessel/controls/MText.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/widgets/MPalette.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CColorPalette, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"CColorPalette", ControlFactory::kBothFactories)};

constexpr UINT kColourPicked = 27, kPressed = 1;
constexpr COLORREF kPresets[] = {0x0000FF, 0x00A5FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};

}  // namespace

CColorPalette::CColorPalette(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

CString CColorPalette::HexText(COLORREF colour) {
  wchar_t text[8];
  // COLORREF keeps red in the low byte, so the bytes print low to high: 0x0000FF prints "ff0000".
  // Six digits plus the terminator fit the buffer.
  std::swprintf(text, 8, L"%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return text;
}

void CColorPalette::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // A second call would add a duplicate set of children, so an existing field ends it here.
  if (m_field) return;
  const int left = m_rect.left, top = m_rect.top;
  for (size_t i = 0; i < std::size(kPresets); ++i) {
    // Each preset starts 24 pixels after the last: preset 3 starts at left + 72.
    const int x = left + static_cast<int>(i) * (kSwatch + kGap);
    auto* swatch = static_cast<CColorButton*>(AppendChild(
        1, std::make_unique<CColorButton>(this, kPresetFirst + i, CRect(x, top, x + kSwatch, top + kSwatch))));
    swatch->SetColor(kPresets[i]);
    swatch->SetGroupName(L"clr_palette_group");
    m_presets.push_back(swatch);
  }
  // The field spans the panel's width, between the preset row at the top and a row kept free at
  // the bottom for the values.
  const int fieldTop = top + kRow, fieldBottom = m_rect.bottom - kRow;
  m_field = static_cast<MPalette*>(
      AppendChild(1, std::make_unique<MPalette>(this, kFieldId, CRect(left, fieldTop, m_rect.right, fieldBottom))));
  const int rowTop = fieldBottom + kGap;
  m_current = static_cast<CColorButton*>(AppendChild(
      1, std::make_unique<CColorButton>(this, kCurrentId, CRect(left, rowTop, left + kSwatch, rowTop + kSwatch))));
  m_current->SetGroupName(L"clr_sel_group");
  static const wchar_t* const kLabels[] = {L"R", L"G", L"B", L"#"};
  for (int i = 0; i < 4; ++i) {
    // Each label and value pair takes 56 pixels: a 12-pixel label, then a 44-pixel value.
    const int x = left + kSwatch + kGap + i * 56;
    AppendChild(1,
                std::make_unique<MText>(this, kLabelFirst + i, CRect(x, rowTop, x + 12, rowTop + kSwatch), kLabels[i]));
    m_values.push_back(static_cast<MText*>(AppendChild(
        1, std::make_unique<MText>(this, kValueFirst + i, CRect(x + 12, rowTop, x + 56, rowTop + kSwatch), L""))));
  }
  ShowColour();
}

void CColorPalette::ShowColour() {
  if (m_current) m_current->SetColor(m_colour);
  // Until InitControl has built the four value labels, only the swatch can be updated.
  if (m_values.size() != 4) return;
  for (int i = 0; i < 3; ++i) m_values[i]->SetTitle(std::to_wstring((m_colour >> (8 * i)) & 0xFF).c_str());
  m_values[3]->SetTitle(HexText(m_colour).c_str());
}

void CColorPalette::SetSelectColor(COLORREF colour) {
  m_colour = colour;
  if (m_field) m_field->SetSelectColor(colour);
  ShowColour();
}

LONG CColorPalette::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  if (id >= kPresetFirst && id < kPresetFirst + std::size(kPresets) && code == kPressed) {
    SetSelectColor(m_presets[id - kPresetFirst]->GetColor());
    SendMessageW(kColourPicked, 0, static_cast<LONG>(m_colour));
  } else if (id == kFieldId && code == kColourPicked) {
    // Unlike SetSelectColor, this does not pass the colour back to the field that sent it.
    m_colour = static_cast<COLORREF>(lParam);
    ShowColour();
    SendMessageW(kColourPicked, 0, lParam);
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

}  // namespace Tessel
