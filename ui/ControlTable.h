#pragma once
// A page of the main window written as a table: one row per control (id, class, place,
// look, text number). `BuildRows` creates the controls of a table in a container, `PlaceRows`
// gives them their rectangles for a client size. Places are written with the window's own
// measures (w, h, half width g, page bottom b, r = w - 60 and the home column x0), so a
// row reads like the layout it describes.
//
// A class the toolkit cannot create yet (its factory row is still pending) yields no
// control: the row is skipped, the class is named once on stderr, and the rest of the page
// is built. Every later lookup of that id finds nothing and must cope with null.

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tessel/framework/MDialog.h"
#include "ui/UiTypes.h"

namespace corvid::ui {

using Tessel::CRect;
using Tessel::MControl;

// What a coordinate is measured from.
enum class Anchor : uint8_t {
  kZero,        // the window's left or top edge
  kWidth,       // w: the client width
  kHeight,      // h: the client height
  kHalf,        // g = w / 2
  kPageBottom,  // b = h - 1, the bottom of every page
  kPageRight,   // r = w - 60
  kHomeLeft,    // x0 = (w - 350) / 2, the home page's centre column
};

struct Coord {
  Anchor from = Anchor::kZero;
  int offset = 0;
};

constexpr Coord At(int v) { return {Anchor::kZero, v}; }
constexpr Coord W(int v = 0) { return {Anchor::kWidth, v}; }
constexpr Coord H(int v = 0) { return {Anchor::kHeight, v}; }
constexpr Coord G(int v = 0) { return {Anchor::kHalf, v}; }
constexpr Coord B(int v = 0) { return {Anchor::kPageBottom, v}; }
constexpr Coord R(int v = 0) { return {Anchor::kPageRight, v}; }
constexpr Coord X0(int v = 0) { return {Anchor::kHomeLeft, v}; }

struct Place {
  Coord left, top, right, bottom;
  bool placed = true;
};

constexpr Place P(Coord l, Coord t, Coord r, Coord b) { return {l, t, r, b, true}; }
constexpr Place P(int l, int t, int r, int b) { return {At(l), At(t), At(r), At(b), true}; }
// A control that is created but never given a place: it is never seen and never clicked.
inline constexpr Place kNotPlaced{{}, {}, {}, {}, false};

// The look of the page panels and the frame lines (CArea::SetTransparent arguments).
enum class AreaLook : uint8_t { kNone, kPanel, kFrameLine, kBand };

struct ControlRow {
  uint32_t id = 0;
  const wchar_t* cls = nullptr;
  Place place = kNotPlaced;
  const wchar_t* skin = nullptr;  // skin image in the skin folder
  int frames = 1;
  int text = 0;                      // text number of the language file, 0: none
  const wchar_t* literal = nullptr;  // a literal text (the few the program writes itself)
  uint32_t colour = 0;               // ARGB text colour, 0: the control's own
  int size = 0;                      // font size in pixels, 0: the control's own
  bool bold = false;
  bool centred = false;
  int tooltip = 0;  // text number
  bool hidden = false;
  bool checked = false;
  const wchar_t* group = nullptr;  // radio group
  AreaLook area = AreaLook::kNone;
  int low = 0, high = 0, value = 0;  // slider range and start
  uint32_t swatch = 0;               // a colour button's COLORREF
};

// Where the rows are created and how texts are looked up.
struct BuildContext {
  // Creates one control by class name in the container (a dialog or a page).
  std::function<MControl*(const ControlRow& row, const wchar_t* title)> create;
  // Text `number` of the current language; empty when missing.
  std::function<std::wstring(int number)> text;
  // Classes already reported as not available (shared by every table of a window).
  std::set<std::wstring>* missing = nullptr;
};

// Whether the class is created as an area (drawn below the controls, never focused).
bool IsAreaClass(const wchar_t* cls);

// The context for a dialog's own controls and for a page's (MPanel) controls.
BuildContext DialogContext(Tessel::MDialog& dialog, std::function<std::wstring(int)> text,
                           std::set<std::wstring>* missing);
BuildContext PanelContext(MControl& page, std::function<std::wstring(int)> text, std::set<std::wstring>* missing);

// Creates every row's control with an empty rectangle and its look. The result has one
// entry per row, null where the class is not built yet. (Rows are matched by position, not
// by id: a page may use an id twice, as the performance page's scale captions do.)
std::vector<MControl*> BuildRows(std::span<const ControlRow> rows, const BuildContext& context);

// The rectangle of a place for a client of w x h.
CRect Resolve(const Place& place, int w, int h);

// Gives every built control its row's rectangle; not-placed rows keep an empty one.
void PlaceRows(std::span<const ControlRow> rows, std::span<MControl* const> controls, int w, int h);

// Sets the texts and tooltips of the rows again (after a change of language).
void RetextRows(std::span<const ControlRow> rows, std::span<MControl* const> controls,
                const std::function<std::wstring(int)>& text);

}  // namespace corvid::ui
