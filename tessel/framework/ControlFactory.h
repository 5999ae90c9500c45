#pragma once
// Creation of controls by class name. The table is filled by registration: each control
// class registers its one row (name, how the arguments are passed, which factories accept
// it, and how to make it) from its own source file, so the framework includes no control.
//
//   namespace {
//   const ControlFactory::Registration kRow{
//       ControlFactory::Entry<CArea, ControlFactory::kNoTitle, ControlFactory::kEnabledOne>(
//           L"CArea", ControlFactory::kBothFactories)};
//   }
//
// Rows register while libtessel loads (it is a shared library, so every object file's
// registration runs).

#include <memory>
#include <optional>
#include <vector>

#include "tessel/framework/MControl.h"

namespace Tessel::ControlFactory {

enum Factories : int { kDialogFactory = 1, kPanelFactory = 2, kBothFactories = 3 };
// Whether the constructor takes the title.
enum TitleArg : int { kNoTitle = 0, kTitle = 1 };
// The enabled flag: the caller's second flag, always 1, or no enabled argument at all.
enum EnabledArg : int { kEnabledFromB = 0, kEnabledOne = 1, kNoEnabled = 2 };

using Creator = std::unique_ptr<MControl> (*)(MObject* parent, UINT id, CRect rect, const wchar_t* title,
                                              int visible, int enabled);

struct Row {
  const wchar_t* name;
  TitleArg title;
  EnabledArg enabled;
  int factories;
  Creator create;  // null for a name whose class is not built yet
};

template <class T, TitleArg Title, EnabledArg Enabled>
std::unique_ptr<MControl> Make(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled) {
  if constexpr (Title == kTitle && Enabled == kNoEnabled) return std::make_unique<T>(parent, id, rect, title, visible);
  else if constexpr (Title == kTitle) return std::make_unique<T>(parent, id, rect, title, visible, enabled);
  else if constexpr (Enabled == kNoEnabled) return std::make_unique<T>(parent, id, rect, visible);
  else return std::make_unique<T>(parent, id, rect, visible, enabled);
}

template <class T, TitleArg Title, EnabledArg Enabled>
constexpr Row Entry(const wchar_t* name, int factories) {
  return Row{name, Title, Enabled, factories, &Make<T, Title, Enabled>};
}

constexpr Row Pending(const wchar_t* name, TitleArg title, EnabledArg enabled, int factories) {
  return Row{name, title, enabled, factories, nullptr};
}

// Adds a row. A row with a class replaces a pending row of the same name; a second row for
// a name that already has a class is refused (false).
bool Register(const Row& row);
// Registers a row during static initialisation.
struct Registration {
  explicit Registration(const Row& row) { Register(row); }
};

// Every registered row, in registration order.
std::vector<Row> Table();
// The row of a class name (exact, case-sensitive), none when unknown.
std::optional<Row> Find(const wchar_t* name);
// Whether `factory` accepts the name (whether or not the class exists yet).
bool Accepts(Factories factory, const wchar_t* name);
// Null for an empty or unknown name, a name this factory does not accept, or a class that
// is not built yet.
std::unique_ptr<MControl> Create(Factories factory, MObject* parent, const wchar_t* name, UINT id, CRect rect,
                                 const wchar_t* title, int a, int b);

}  // namespace Tessel::ControlFactory
