/*
 * Names virtual keys as the keyboard legend for a layout. Fixed names come first: overrides, then
 * legends, then F keys. Character keys are named by their US key position, looked up in an XKB
 * keymap compiled from the X server's rules names and group, with the US character as the
 * fallback. Compiled keymaps are cached for the whole process behind one mutex. VirtualKeyFromName
 * works in reverse: it names every convertible virtual key and compares the names case-folded.
 */
#include "keys/KeyNames.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include "keys/KeyCodes.h"
#include "platform/Text.h"

namespace corvid {
namespace {

// Keys whose name never depends on the layout.
constexpr std::pair<uint32_t, const wchar_t*> kOverrideNames[] = {
    {19, L"Pause"},        {44, L"Print Screen"}, {91, L"Windows"},  {92, L"RWindows"},
    {93, L"Application"},  {108, L"Num Enter"},   {144, L"Num Lock"}, {160, L"Shift"},
    {161, L"RShift"},      {162, L"Ctrl"},        {163, L"RCtrl"},    {164, L"Alt"},
    {165, L"RAlt"},
};

// Keys that carry no character: named as the usual keyboard legend.
constexpr std::pair<uint32_t, const wchar_t*> kLegendNames[] = {
    {8, L"Backspace"},  {9, L"Tab"},        {13, L"Enter"},      {20, L"Caps Lock"},
    {27, L"Esc"},       {32, L"Space"},     {33, L"Page Up"},    {34, L"Page Down"},
    {35, L"End"},       {36, L"Home"},      {37, L"Left"},       {38, L"Up"},
    {39, L"Right"},     {40, L"Down"},      {45, L"Insert"},     {46, L"Delete"},
    {96, L"Num 0"},     {97, L"Num 1"},     {98, L"Num 2"},      {99, L"Num 3"},
    {100, L"Num 4"},    {101, L"Num 5"},    {102, L"Num 6"},     {103, L"Num 7"},
    {104, L"Num 8"},    {105, L"Num 9"},    {106, L"Num *"},     {107, L"Num +"},
    {109, L"Num -"},    {110, L"Num Del"},  {111, L"Num /"},     {145, L"Scroll Lock"},
};

// Where each character key sits, as a Linux (evdev) key code of the US keyboard.
constexpr std::pair<uint32_t, uint32_t> kCharacterKeyPositions[] = {
    {65, 30}, {66, 48}, {67, 46}, {68, 32}, {69, 18}, {70, 33}, {71, 34}, {72, 35},
    {73, 23}, {74, 36}, {75, 37}, {76, 38}, {77, 50}, {78, 49}, {79, 24}, {80, 25},
    {81, 16}, {82, 19}, {83, 31}, {84, 20}, {85, 22}, {86, 47}, {87, 17}, {88, 45},
    {89, 21}, {90, 44},
    {49, 2}, {50, 3}, {51, 4}, {52, 5}, {53, 6}, {54, 7}, {55, 8}, {56, 9}, {57, 10}, {48, 11},
    {189, 12}, {187, 13}, {219, 26}, {221, 27}, {220, 43}, {kVirtualKeyNonUsHash, 43},
    {186, 39}, {222, 40}, {192, 41}, {188, 51}, {190, 52}, {191, 53}, {226, 86},
};

// What the US layout puts on those keys, for machines without XKB data.
constexpr std::pair<uint32_t, wchar_t> kUsCharacters[] = {
    {189, L'-'}, {187, L'='}, {219, L'['}, {221, L']'}, {220, L'\\'}, {kVirtualKeyNonUsHash, L'\\'},
    {186, L';'}, {222, L'\''}, {192, L'`'}, {188, L','}, {190, L'.'}, {191, L'/'}, {226, L'<'},
};

// XKB keycodes are evdev codes plus 8, so A at evdev 30 is XKB keycode 38.
constexpr uint32_t kEvdevToXkbOffset = 8;

// A linear search that returns the value of the first matching key, or nullopt.
template <typename Table, typename Value>
std::optional<Value> Lookup(const Table& table, uint32_t key) {
  for (const auto& [k, v] : table) {
    if (k == key) return v;
  }
  return std::nullopt;
}

std::wstring FunctionKeyName(uint32_t virtual_key) {
  // Virtual key 112 is F1 (112 − 111 = 1) and 135 is F24.
  if (virtual_key >= 112 && virtual_key <= 135) return L"F" + IntToWide(virtual_key - 111);
  return {};
}

std::wstring UsCharacterName(uint32_t virtual_key) {
  // Letter and digit virtual keys equal their ASCII characters, so 65 is named "A".
  if ((virtual_key >= 65 && virtual_key <= 90) || (virtual_key >= 48 && virtual_key <= 57))
    return std::wstring(1, static_cast<wchar_t>(virtual_key));
  if (auto c = Lookup<decltype(kUsCharacters), wchar_t>(kUsCharacters, virtual_key)) return std::wstring(1, *c);
  return {};
}

struct ContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

// Compiling a keymap takes milliseconds, so each layout is compiled once per run.
class KeymapCache {
 public:
  xkb_keymap* Get(const KeyboardLayout& layout) {
    // The five names are joined with newlines so that different splits of the same letters give
    // different keys. The group is not part of the key, because one keymap holds all groups and
    // the group is chosen at lookup.
    const std::string key = layout.rules + '\n' + layout.model + '\n' + layout.layout + '\n' +
                            layout.variant + '\n' + layout.options;
    auto it = keymaps_.find(key);
    if (it != keymaps_.end()) return it->second.get();
    // The context is made on the first miss. If making it fails, a later miss for a new layout
    // tries again.
    if (!context_) {
      // With XKB_CONTEXT_NO_ENVIRONMENT_NAMES, the XKB_DEFAULT_* environment variables do not fill
      // in names, so only the layout passed in decides the keymap.
      context_.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
      // An unknown layout or missing XKB data falls back to the US legends; not worth a word
      // on stderr.
      if (context_) xkb_context_set_log_level(context_.get(), XKB_LOG_LEVEL_CRITICAL);
    }
    xkb_keymap* keymap = nullptr;
    if (context_) {
      const xkb_rule_names names{layout.rules.c_str(), layout.model.c_str(), layout.layout.c_str(),
                                 layout.variant.c_str(), layout.options.c_str()};
      keymap = xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    // A failed compile is remembered too, so a machine without XKB data pays only once.
    keymaps_.emplace(key, std::unique_ptr<xkb_keymap, KeymapDeleter>(keymap));
    return keymap;
  }

 private:
  std::unique_ptr<xkb_context, ContextDeleter> context_;
  std::map<std::string, std::unique_ptr<xkb_keymap, KeymapDeleter>> keymaps_;
};

// The cache has no locking of its own. CharacterKeyName holds this lock across Get and every query
// of the returned keymap, since the keymap is owned by the shared cache.
std::mutex g_keymap_lock;
KeymapCache& Keymaps() {
  static KeymapCache cache;
  return cache;
}

std::wstring KeysymName(xkb_keysym_t sym) {
  // The keysym is raised to upper case first, so a letter key reads "A" rather than "a". Any
  // character above space other than DEL is used as the name itself.
  const uint32_t c = xkb_keysym_to_utf32(xkb_keysym_to_upper(sym));
  if (c > 0x20 && c != 0x7F) return std::wstring(1, static_cast<wchar_t>(c));
  char buffer[64];
  // Otherwise the name is the keysym name with underscores turned to spaces, so "dead_acute"
  // becomes "dead acute"; with no name at all, the result is empty.
  if (xkb_keysym_get_name(sym, buffer, sizeof buffer) <= 0) return {};
  std::string name = buffer;
  std::replace(name.begin(), name.end(), '_', ' ');
  return Utf8ToWide(name);
}

std::wstring CharacterKeyName(uint32_t virtual_key, const KeyboardLayout& layout) {
  const auto position = Lookup<decltype(kCharacterKeyPositions), uint32_t>(kCharacterKeyPositions, virtual_key);
  if (!position) return {};
  {
    std::lock_guard lock(g_keymap_lock);
    if (xkb_keymap* keymap = Keymaps().Get(layout)) {
      const xkb_keycode_t keycode = *position + kEvdevToXkbOffset;
      const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
      // The group wraps modulo the key's own layout count, so a group beyond them still finds a
      // symbol. A key with no layouts uses group 0.
      const xkb_layout_index_t group = layouts == 0 ? 0 : layout.group % layouts;
      const xkb_keysym_t* syms = nullptr;
      // Level 0 is the unshifted symbol.
      if (xkb_keymap_key_get_syms_by_level(keymap, keycode, group, 0, &syms) > 0) {
        std::wstring name = KeysymName(syms[0]);
        if (!name.empty()) return name;
      }
    }
  }
  // Reached when there is no keymap, no symbol, or an empty name.
  return UsCharacterName(virtual_key);
}

// _XKB_RULES_NAMES on the root window: rules, model, layout, variant, options, each
// terminated by a zero byte.
void ReadRulesNames(Display* display, KeyboardLayout& layout) {
  // With only_if_exists set, None comes back when the atom was never created, so nothing is read.
  const Atom atom = XInternAtom(display, "_XKB_RULES_NAMES", True);
  if (atom == None) return;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // Reads at most 1024 32-bit units, which is 4096 bytes, as a string property.
  if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING, &type,
                         &format, &count, &remaining, &data) != Success || !data) {
    return;
  }
  std::string fields[5];
  size_t field = 0;
  // Splits on zero bytes. "evdev\0pc105\0us\0\0\0" gives rules evdev, model pc105, layout us, and
  // empty variant and options. Bytes after the fifth terminator are ignored.
  for (unsigned long i = 0; i < count && field < 5; ++i) {
    if (data[i] == 0) ++field;
    else fields[field] += static_cast<char>(data[i]);
  }
  XFree(data);
  // Without a layout name, the layout is left with its defaults.
  if (fields[2].empty()) return;
  layout.rules = fields[0].empty() ? "evdev" : fields[0];
  layout.model = fields[1];
  layout.layout = fields[2];
  layout.variant = fields[3];
  layout.options = fields[4];
}

}  // namespace

KeyboardLayout CurrentKeyboardLayout() {
  KeyboardLayout layout;
  const char* display_name = std::getenv("DISPLAY");
  // Without DISPLAY, the default layout comes back and no connection is tried.
  if (!display_name || !*display_name) return layout;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return layout;
  ReadRulesNames(display, layout);
  XkbStateRec state{};
  // The active group comes from the core keyboard's XKB state. If that query fails, the default
  // group stays.
  if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) layout.group = state.group;
  XCloseDisplay(display);
  return layout;
}

// Asks the X server for the layout on every call.
std::wstring VirtualKeyName(uint32_t virtual_key) { return VirtualKeyName(virtual_key, CurrentKeyboardLayout()); }

std::wstring VirtualKeyName(uint32_t virtual_key, const KeyboardLayout& layout) {
  // The order decides the name: overrides, then legends, then F keys, then character keys. For
  // example, 108 is "Num Enter" and never reaches the keymap.
  if (auto name = Lookup<decltype(kOverrideNames), const wchar_t*>(kOverrideNames, virtual_key)) return *name;
  if (auto name = Lookup<decltype(kLegendNames), const wchar_t*>(kLegendNames, virtual_key)) return *name;
  if (auto name = FunctionKeyName(virtual_key); !name.empty()) return name;
  return CharacterKeyName(virtual_key, layout);
}

uint32_t VirtualKeyFromName(const std::wstring& name, const KeyboardLayout& layout) {
  // An empty name gives 0 without a scan.
  if (name.empty()) return 0;
  auto fold = [](std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  };
  const std::wstring wanted = fold(name);
  // Tries every virtual key from 1 to 666 that has a key code and returns the lowest whose folded
  // name matches. With the US fallback, "\" names both 220 and 666, so 220 is returned.
  for (uint32_t vk = 1; vk <= kVirtualKeyNonUsHash; ++vk) {
    if (VirtualKeyToKeyCode(vk) == 0) continue;
    if (fold(VirtualKeyName(vk, layout)) == wanted) return vk;
  }
  return 0;
}

}  // namespace corvid
