/*
 * Turns control tables into live controls, then lays them out and sets their texts again later.
 * BuildRows asks a BuildContext's create callback, bound to a dialog or to an MPanel page, for
 * each row's control. It applies the row's look by casting to each control kind it knows, and
 * returns the pointers in row order. PlaceRows and RetextRows walk a table and that vector in step
 * by index, so they need the vector BuildRows made from the same table. Coordinates are anchored
 * values, resolved against the client size at each layout.
 */
#include "ui/ControlTable.h"

#include <cstdio>
#include <string_view>

#include "tessel/base/Utf8.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/controls/MButtonBase.h"
#include "tessel/controls/MControlFont.h"
#include "tessel/controls/MPanel.h"
#include "tessel/controls/MSlider.h"
#include "tessel/controls/MText.h"

namespace corvid::ui {
namespace {

using namespace Tessel;

constexpr int kPanelTransparency = 20;
constexpr COLORREF kPanelColour = 0x373737;
constexpr COLORREF kFrameLineColour = 0xC8C8C8;
constexpr COLORREF kBandColour = 0x333333;
constexpr const wchar_t* kSliderBack = L"img_slider_back.png";
constexpr const wchar_t* kSliderThumb = L"img_thumb.png";

// Resolves one anchored coordinate. For a 1200-wide client, R(10) gives 1200 - 60 + 10 = 1150 and
// X0(5) gives (1200 - 350) / 2 + 5 = 430. An anchor outside the switch falls back to the bare
// offset.
int Measure(Coord c, int w, int h) {
  switch (c.from) {
    case Anchor::kZero: return c.offset;
    case Anchor::kWidth: return w + c.offset;
    case Anchor::kHeight: return h + c.offset;
    case Anchor::kHalf: return w / 2 + c.offset;
    case Anchor::kPageBottom: return h - 1 + c.offset;
    case Anchor::kPageRight: return w - 60 + c.offset;
    case Anchor::kHomeLeft: return (w - 350) / 2 + c.offset;
  }
  return c.offset;
}

// A literal wins over a text number. With neither, the title is empty, and BuildRows then passes
// null rather than an empty string to create.
std::wstring TitleOf(const ControlRow& row, const std::function<std::wstring(int)>& text) {
  if (row.literal) return row.literal;
  if (row.text) return text(row.text);
  return {};
}

void ApplyLook(MControl& control, const ControlRow& row, const std::wstring& title,
               const std::function<std::wstring(int)>& text) {
  // Area look, swatch, button state and tooltip are applied independently of one another. Only the
  // slider and font branches exclude each other, so a slider never gets the font settings.
  if (auto* area = dynamic_cast<CArea*>(&control)) {
    switch (row.area) {
      case AreaLook::kPanel: area->SetTransparent(kPanelTransparency, kPanelTransparency, kPanelColour); break;
      case AreaLook::kFrameLine: area->SetTransparent(50, 50, kFrameLineColour); break;
      case AreaLook::kBand: area->SetTransparent(0, 0, kBandColour); break;
      case AreaLook::kNone: break;
    }
  }
  if (auto* slider = dynamic_cast<MSlider*>(&control)) {
    // A slider without a skin gets the shared back image, and every slider gets the shared thumb
    // image.
    slider->SetImage(row.skin ? row.skin : kSliderBack, row.frames);
    slider->SetThumbImage(kSliderThumb);
    slider->SetMinProgress(row.low);
    slider->SetMaxProgress(row.high);
    slider->SetProgress(row.value);
  } else if (auto* font = dynamic_cast<MControlFont*>(&control)) {
    if (row.skin) font->SetImage(row.skin, row.frames);
    if (!title.empty()) font->SetTitle(title.c_str());
    // Zero colour or size means the control keeps its own, so only non-zero values are applied.
    if (row.colour) font->SetTextColor(Color(row.colour));
    if (row.size) font->SetFontWidth(row.size);
    if (row.bold) font->SetFontStyle(FontStyleBold);
    if (row.centred) font->SetAlignment(DT_CENTER, DT_VCENTER);
  }
  if (auto* swatch = dynamic_cast<CColorButton*>(&control); swatch && row.swatch) swatch->SetColor(row.swatch);
  if (auto* button = dynamic_cast<MButtonBase*>(&control)) {
    if (row.group) button->SetGroupName(row.group);
    if (row.checked) button->SetCheck(1);
  }
  // The tooltip is read in the current language at build time; RetextRows sets it again after a
  // language change.
  if (row.tooltip) control.SetTooltip(text(row.tooltip).c_str());
}

void NoteMissing(const ControlRow& row, std::set<std::wstring>* missing) {
  // With a shared set, a class is printed only on its first miss. With a null set, every miss is
  // printed.
  if (missing && !missing->insert(row.cls).second) return;
  std::fprintf(stderr, "Corvid: the control class %s is not available yet; its controls are left out\n",
               ToUtf8(row.cls).c_str());
}

}  // namespace

bool IsAreaClass(const wchar_t* cls) {
  const std::wstring_view name(cls);
  // Only these three class names are created as areas; every other class goes through
  // CreateControl.
  return name == L"MPicture" || name == L"CArea" || name == L"MText";
}

BuildContext DialogContext(MDialog& dialog, std::function<std::wstring(int)> text, std::set<std::wstring>* missing) {
  // The lambda captures the dialog by reference, so the context must not be used after the dialog
  // is gone.
  return {[&dialog](const ControlRow& row, const wchar_t* title) {
            const int visible = row.hidden ? 0 : 1;
            return IsAreaClass(row.cls) ? dialog.CreateArea(row.cls, row.id, CRect(), title, visible, 1)
                                        : dialog.CreateControl(row.cls, row.id, CRect(), title, visible, 1);
          },
          std::move(text), missing};
}

BuildContext PanelContext(MControl& page, std::function<std::wstring(int)> text, std::set<std::wstring>* missing) {
  // A page that is not an MPanel yields a create that always returns null, so every row of its
  // table is reported missing and left null.
  auto* panel = dynamic_cast<MPanel*>(&page);
  return {[panel](const ControlRow& row, const wchar_t* title) -> MControl* {
            if (!panel) return nullptr;
            const int visible = row.hidden ? 0 : 1;
            return IsAreaClass(row.cls) ? panel->CreateArea(row.cls, row.id, CRect(), title, visible, 1)
                                        : panel->CreateControl(row.cls, row.id, CRect(), title, visible, 1);
          },
          std::move(text), missing};
}

std::vector<MControl*> BuildRows(std::span<const ControlRow> rows, const BuildContext& context) {
  std::vector<MControl*> built;
  built.reserve(rows.size());
  for (const ControlRow& row : rows) {
    const std::wstring title = TitleOf(row, context.text);
    // A null entry is still pushed so that the result stays index-aligned with the rows.
    MControl* control = context.create(row, title.empty() ? nullptr : title.c_str());
    if (control) ApplyLook(*control, row, title, context.text);
    else NoteMissing(row, context.missing);
    built.push_back(control);
  }
  return built;
}

CRect Resolve(const Place& place, int w, int h) {
  // A not-placed row resolves to a default CRect, so its control keeps an empty rectangle.
  if (!place.placed) return CRect();
  return CRect(Measure(place.left, w, h), Measure(place.top, w, h), Measure(place.right, w, h),
               Measure(place.bottom, w, h));
}

void PlaceRows(std::span<const ControlRow> rows, std::span<MControl* const> controls, int w, int h) {
  // The loop stops at the shorter of the two spans and skips null entries, which are classes that
  // were not built.
  for (size_t i = 0; i < rows.size() && i < controls.size(); ++i)
    if (controls[i]) controls[i]->SetRect(Resolve(rows[i].place, w, h));
}

void RetextRows(std::span<const ControlRow> rows, std::span<MControl* const> controls,
                const std::function<std::wstring(int)>& text) {
  for (size_t i = 0; i < rows.size() && i < controls.size(); ++i) {
    MControl* control = controls[i];
    if (!control) continue;
    // Only font-capable controls with a text number get a new title; literal titles are left as
    // they are.
    if (rows[i].text)
      if (auto* font = dynamic_cast<MControlFont*>(control)) font->SetTitle(text(rows[i].text).c_str());
    if (rows[i].tooltip) control->SetTooltip(text(rows[i].tooltip).c_str());
  }
}

}  // namespace corvid::ui
