/*
 * Implements one DPI level tile that draws a framed value area with its title and number and hosts
 * a check box and a colour swatch as children. InitControl creates the children once, and
 * PlaceChildren repositions them whenever the rect changes. Checking, whether by a press in the
 * value area or by any check box notification, goes through SetCheckState, which first clears
 * checked siblings of the same group. The value lives in m_value, but an open external editor's
 * text takes precedence when it is read, and new values are written into it.
 */
#include "tessel/widgets/DPIControl.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<DPIControl, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"DPIControl", ControlFactory::kPanelFactory)};

constexpr int kFontSize = 13, kTileCorner = 4;
constexpr Color kValue = 0xFFFFFFFF, kSelectedValue = 0xFF10A8FD;
// lParam values that tell the parent where a notification came from.
constexpr UINT kValueArea = 3, kFromCheckBox = 1, kFromSwatch = 2;

}  // namespace

DPIControl::DPIControl(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {
  m_fontSize = kFontSize;
}

void DPIControl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // Prevents a second InitControl from adding the children again.
  if (m_checkBox) return;
  m_checkBox =
      static_cast<CCheckButton*>(AppendChild(1, std::make_unique<CCheckButton>(this, kCheckBoxId, CRect(), L"", 0)));
  m_checkBox->SetImage(L"btn_checkbox.png", 8);
  m_checkBox->SetCheck(1);
  m_swatch = static_cast<CColorButton*>(AppendChild(1, std::make_unique<CColorButton>(this, kSwatchId, CRect())));
  m_swatch->SetColor(m_colour);
  m_swatch->SetCheck(1);
  PlaceChildren();
}

void DPIControl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  PlaceChildren();
}

void DPIControl::PlaceChildren() {
  // Children are placed in window coordinates from m_rect. The check box takes the left 24 pixels
  // below the top 30. The swatch takes the rightmost 20 pixels within the value frame's vertical
  // span.
  if (m_checkBox) m_checkBox->SetRect(CRect(m_rect.left, m_rect.top + 30, m_rect.left + 24, m_rect.bottom));
  if (m_swatch) m_swatch->SetRect(CRect(m_rect.right - 20, m_rect.top + 35, m_rect.right, m_rect.bottom - 5));
}

void DPIControl::SetDPIValue(int value) {
  // An unchanged value returns early without a repaint or an editor update.
  if (value == m_value) return;
  m_value = value;
  if (m_editor && m_editor->IsOpen()) m_editor->SetText(std::to_wstring(value));
  UpdateControl(1);
}

int DPIControl::GetDPIValue() {
  if (m_editor && m_editor->IsOpen()) {
    const CString text = m_editor->GetText();
    // Only text that starts with a digit replaces the value, parsed by wcstol up to the first
    // non-digit. For example, "800x" gives 800, while "" or "-5" leave m_value as it was.
    if (!text.empty() && std::iswdigit(text[0])) m_value = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
  }
  return m_value;
}

void DPIControl::SetColor(COLORREF colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  if (m_swatch) m_swatch->SetColor(colour);
  UpdateControl(1);
}

int DPIControl::ResetGroupCheck() {
  // Siblings come from the parent control, or from the manager's list when the parent is not an
  // MControl. Only other DPIControls with an equal group name that are checked get cleared and
  // repainted; three such peers return 3.
  auto* container = dynamic_cast<MControl*>(m_parent);
  const std::vector<MControl*> siblings = container   ? container->GetControls()
                                          : m_manager ? m_manager->GetControls()
                                                      : std::vector<MControl*>{};
  int unchecked = 0;
  for (MControl* sibling : siblings) {
    auto* other = dynamic_cast<DPIControl*>(sibling);
    if (!other || other == this || other->m_groupName != m_groupName || !other->m_checkState) continue;
    other->m_checkState = 0;
    other->UpdateControl(0);
    ++unchecked;
  }
  return unchecked;
}

int DPIControl::SetCheckState(int state) {
  // Any nonzero state counts as checked; the method returns 1 even when nothing changes.
  state = state ? 1 : 0;
  if (state == m_checkState) return 1;
  // Peers are cleared before this level is set, so the group ends with only this one checked.
  if (state) ResetGroupCheck();
  m_checkState = state;
  UpdateControl(0);
  return 1;
}

int DPIControl::SetCheck(int check) { return m_checkBox ? m_checkBox->SetCheck(check) : 0; }

int DPIControl::GetCheck() const { return m_checkBox ? m_checkBox->GetCheck() : 0; }

void DPIControl::SetEditText(const wchar_t* text) {
  if (m_editor && text) m_editor->SetText(text);
}

CRect DPIControl::GetTextRect() const {
  // A non-empty rectangle from SetTextRect wins. Otherwise the default lies inside the value
  // frame, 3 pixels in at the left and top.
  if (!m_textRect.IsRectEmpty()) return m_textRect;
  return CRect(m_rect.left + 5, m_rect.top + 36, m_rect.right - 30, m_rect.bottom - 8);
}

bool DPIControl::InValueArea(CPoint pt) const {
  return CRect(m_rect.left + 2, m_rect.top + 35, m_rect.right - 22, m_rect.bottom - 5).PtInRect(pt);
}

void DPIControl::DrawControl(HDC& dc, CRect) {
  // DrawFromCache is given two variants and m_checkState; the lambda's selected value chooses the
  // frame state and the value colour.
  DrawFromCache(dc, 2, m_checkState, [this](HDC& cache, const CRect& slice, int selected) {
    const int w = m_rect.Width(), h = m_rect.Height();
    DrawSkinFrame(cache, CRect(slice.left + 2, slice.top + 35, slice.left + w - 22, slice.top + h - 5), selected,
                  kTileCorner);
    const CString title = GetControlTitle();
    if (!title.empty()) {
      CRect titleRect(slice.left, slice.top + 15, slice.left + w, slice.top + 35);
      MRender::DrawTextW(cache, titleRect, title.c_str(), 0xFFFFFF, GetGDIFont(),
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    }
    CRect value = GetTextRect();
    // GetTextRect is in window coordinates, so it is shifted by the slice's offset from m_rect to
    // land in the cache.
    value.OffsetRect(slice.left - m_rect.left, slice.top - m_rect.top);
    MRender::DrawString(cache, value, std::to_wstring(m_value).c_str(), GetTitleFont(),
                        selected ? kSelectedValue : kValue, DT_CENTER, DT_VCENTER);
  });
}

int DPIControl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!InValueArea(pt)) return 0;
  // A press in the value area checks this level, which unchecks the group, before notifying.
  SetCheckState(1);
  SendMessageW(1, 0, kValueArea);
  UpdateControl(0);
  return 1;
}

int DPIControl::OnControlLButtonUp(UINT, CPoint pt) {
  if (!InValueArea(pt)) return 0;
  SendMessageW(2, 0, kValueArea);
  return 1;
}

LONG DPIControl::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  if (id == kCheckBoxId) {
    // Any check box notification checks this level and is re-sent with lParam 1; MPanel::OnMessage
    // then handles the original message.
    SetCheckState(1);
    SendMessageW(code, 0, kFromCheckBox);
  } else if (id == kSwatchId) {
    SendMessageW(code, 0, kFromSwatch);
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

}  // namespace Tessel
