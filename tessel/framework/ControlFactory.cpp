/*
 * Keeps the control-class table behind one mutex and answers lookups with copies of its rows.
 * Register adds or upgrades rows, Find copies one out, Accepts checks the factory bits, and Create
 * calls the row's creator with adjusted arguments.
 */
#include "tessel/framework/ControlFactory.h"

#include <algorithm>
#include <cwchar>
#include <mutex>

namespace Tessel::ControlFactory {
namespace {

struct Registry {
  std::mutex mu;
  std::vector<Row> rows;
};

// Built on first use: registrations run during static initialisation in any order.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::vector<Row>::iterator FindLocked(std::vector<Row>& rows, const wchar_t* name) {
  return std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return std::wcscmp(r.name, name) == 0; });
}

}  // namespace

bool Register(const Row& row) {
  if (!row.name || !*row.name) return false;
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> g(reg.mu);
  auto it = FindLocked(reg.rows, row.name);
  if (it == reg.rows.end()) {
    reg.rows.push_back(row);
    return true;
  }
  // A name that already has a class keeps it. A pending name is upgraded only by a row with a
  // creator; a second pending row leaves it as it is and reports false.
  if (it->create) return false;
  if (row.create) *it = row;
  return row.create != nullptr;
}

std::vector<Row> Table() {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> g(reg.mu);
  return reg.rows;
}

std::optional<Row> Find(const wchar_t* name) {
  if (!name || !*name) return std::nullopt;
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> g(reg.mu);
  auto it = FindLocked(reg.rows, name);
  if (it == reg.rows.end()) return std::nullopt;
  return *it;
}

bool Accepts(Factories factory, const wchar_t* name) {
  const auto row = Find(name);
  return row && (row->factories & factory);
}

std::unique_ptr<MControl> Create(Factories factory, MObject* parent, const wchar_t* name, UINT id, CRect rect,
                                 const wchar_t* title, int a, int b) {
  const auto row = Find(name);
  if (!row || !(row->factories & factory) || !row->create) return nullptr;
  // kEnabledOne forces 1; otherwise b is passed on, and a kNoEnabled creator ignores it. A null
  // title becomes an empty string.
  const int enabled = row->enabled == kEnabledOne ? 1 : b;
  return row->create(parent, id, rect, title ? title : L"", a, enabled);
}

}  // namespace Tessel::ControlFactory
