/*
 * Holds the macro page's logic apart from its window. It names macros, translates between playback
 * controls and stored settings, and loads, saves, reorders and deletes a macro's events.
 * Store-facing functions check the macro id before calling SettingsStore. Events are edited as
 * MacroEventItem values in display order and become MacroEventRecord rows only on save, numbered
 * by position. Settings go from controls through ReadPlaybackControls to SaveMacroPlayback, and
 * come back through ShowPlayback when a macro is loaded.
 */
#include "macros/MacroEditor.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/Text.h"
#include "store/SettingsStore.h"

namespace corvid {
namespace {

constexpr int kLanguageEnglish = 1033;
constexpr int kLanguageChinese = 2052;
constexpr wchar_t kEnglishWord[] = L"Macro";
constexpr wchar_t kChineseWord[] = L"\u5B8F";
constexpr int kMaxNameNumber = 1000;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::min(std::max(value, low), high); }

// Options 2 and 3 select none and fixed; every other value, including out-of-range indexes, falls
// back to recorded.
int32_t DelayTypeOfOption(int option) {
  return option == 2 ? kDelayNone : option == 3 ? kDelayFixed : kDelayRecorded;
}

// As with delays, any option other than 2 or 3 means kLoopOnce.
int32_t LoopTypeOfOption(int option) {
  return option == 2 ? kLoopWhileHeld : option == 3 ? kLoopToggle : kLoopOnce;
}

}  // namespace

// Only the display text changes, never the stored name. Example: with kLanguageChinese and stored
// "Macro 3", the result is macro_word followed by " 3". Any other language id returns the stored
// name unchanged.
std::wstring MacroDisplayName(const std::wstring& stored_name, int language_id, const std::wstring& macro_word) {
  // Each language shows the other language's default names in its own word.
  const std::wstring_view foreign = language_id == kLanguageChinese   ? std::wstring_view(kEnglishWord)
                                    : language_id == kLanguageEnglish ? std::wstring_view(kChineseWord)
                                                                      : std::wstring_view();
  // compare looks at the first foreign.size() characters; a shorter or different name does not
  // match.
  if (foreign.empty() || stored_name.compare(0, foreign.size(), foreign) != 0) return stored_name;
  return macro_word + stored_name.substr(foreign.size());
}

// Tries "base 1" up to "base 1000" and stops at the first not in taken. For example, taken {"Macro
// 1", "Macro 2"} gives "Macro 3". If all are taken, candidate keeps number 1000.
std::wstring MakeNewMacroName(const std::wstring& base, const std::vector<std::wstring>& taken) {
  std::wstring candidate;
  for (int n = 1; n <= kMaxNameNumber; ++n) {
    candidate = base + L" " + IntToWide(n);
    if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) break;
  }
  return candidate;
}

PlaybackSettings ReadPlaybackControls(const PlaybackControls& controls) {
  PlaybackSettings settings;
  // Reads leading digits, so "12x" gives 12 before clamping to kMinPlayTimes..kMaxPlayTimes.
  settings.play_times = Clamp(ParseLeadingInt(controls.play_count_text), kMinPlayTimes, kMaxPlayTimes);
  settings.delay_type = DelayTypeOfOption(controls.delay_option);
  // The delay text is read only for a fixed delay; other types store kDefaultFixedDelay whatever
  // the text says.
  settings.delay_time = settings.delay_type == kDelayFixed
                            ? Clamp(ParseLeadingInt(controls.delay_text), 0, kMaxEventDelay)
                            : kDefaultFixedDelay;
  settings.loop_type = LoopTypeOfOption(controls.playback_option);
  return settings;
}

// Used on file values. Unlike ReadPlaybackControls, it keeps a clamped delay_time for every delay
// type. Delay types are accepted as the range from kDelayRecorded to kDelayFixed.
PlaybackSettings ClampPlayback(const PlaybackSettings& settings) {
  PlaybackSettings clamped;
  clamped.play_times = Clamp(settings.play_times, kMinPlayTimes, kMaxPlayTimes);
  const bool known_delay = settings.delay_type >= kDelayRecorded && settings.delay_type <= kDelayFixed;
  clamped.delay_type = known_delay ? settings.delay_type : kDelayRecorded;
  clamped.delay_time = Clamp(settings.delay_time, 0, kMaxEventDelay);
  const bool known_loop =
      settings.loop_type == kLoopOnce || settings.loop_type == kLoopWhileHeld || settings.loop_type == kLoopToggle;
  clamped.loop_type = known_loop ? settings.loop_type : kLoopOnce;
  return clamped;
}

// With no macro, or for values out of range, the controls keep their defaults.
PlaybackControls ShowPlayback(const std::optional<MacroRecord>& macro) {
  PlaybackControls controls;
  if (!macro) return controls;
  controls.play_count_text = IntToWide(macro->play_times);
  if (macro->delay_type >= kDelayRecorded && macro->delay_type <= kDelayFixed) controls.delay_option = macro->delay_type;
  if (macro->delay_type == kDelayFixed) controls.delay_text = IntToWide(macro->delay_time);
  // kLoopOnce and unknown loop types leave playback_option at its default.
  if (macro->loop_type == kLoopWhileHeld) controls.playback_option = 2;
  if (macro->loop_type == kLoopToggle) controls.playback_option = 3;
  return controls;
}

// Only the id and the four playback fields are set; UpdateMacroPlayback receives defaults for the
// rest.
bool SaveMacroPlayback(SettingsStore& store, int32_t macro_id, const PlaybackSettings& settings) {
  if (macro_id <= 0) return false;
  MacroRecord record;
  record.macro_id = macro_id;
  record.play_times = settings.play_times;
  record.delay_type = settings.delay_type;
  record.delay_time = settings.delay_time;
  record.loop_type = settings.loop_type;
  return store.UpdateMacroPlayback(record);
}

std::vector<MacroListEntry> LoadMacroList(SettingsStore& store, int language_id, const std::wstring& macro_word) {
  std::vector<MacroRecord> macros;
  store.LoadMacros(macros);
  std::vector<MacroListEntry> entries;
  entries.reserve(macros.size());
  for (const MacroRecord& macro : macros)
    entries.push_back({macro.macro_id, MacroDisplayName(macro.name, language_id, macro_word)});
  return entries;
}

MacroListEntry CreateMacro(SettingsStore& store, const std::wstring& macro_word, const std::vector<std::wstring>& shown) {
  MacroListEntry entry;
  // Uniqueness is checked against the names as shown, which may differ from the stored names (see
  // MacroDisplayName).
  entry.text = MakeNewMacroName(macro_word, shown);
  const int32_t id = store.AddMacro(entry.text);
  // An id that is not positive names no row this insert made.
  entry.macro_id = id > 0 ? id : 0;
  return entry;
}

bool DeleteMacro(SettingsStore& store, int32_t macro_id) {
  return macro_id > 0 && store.DeleteMacro(macro_id);
}

RenameResult RenameMacro(SettingsStore& store, int32_t macro_id, const std::wstring& text) {
  MacroRecord stored;
  // An unknown id gives kFailed with no name. Refused or failed renames return the stored name so
  // the list can show it again.
  if (macro_id <= 0 || !store.GetMacro(macro_id, stored)) return {RenameOutcome::kFailed, {}};
  if (text.empty()) return {RenameOutcome::kEmptyRefused, stored.name};
  if (!store.RenameMacro(macro_id, text)) return {RenameOutcome::kFailed, stored.name};
  return {RenameOutcome::kRenamed, text};
}

MacroEditorContent LoadMacroIntoEditor(SettingsStore& store, int32_t macro_id) {
  MacroEditorContent content;
  MacroRecord macro;
  // Events are loaded whether or not the macro was found.
  content.found = macro_id > 0 && store.GetMacro(macro_id, macro);
  content.playback = ShowPlayback(content.found ? std::optional<MacroRecord>(macro) : std::nullopt);
  std::vector<MacroEventRecord> records;
  store.LoadMacroEvents(macro_id, records);
  for (const MacroEventRecord& r : records) content.events.push_back({r.desc, r.type, r.value, r.delay_time});
  return content;
}

// Returns the new selection, or -1 when the selection is out of range; the top item stays at 0.
int MoveEventUp(std::vector<MacroEventItem>& events, int selected) {
  if (selected < 0 || selected >= static_cast<int>(events.size())) return -1;
  if (selected == 0) return 0;
  std::swap(events[selected], events[selected - 1]);
  return selected - 1;
}

// The bottom item stays where it is; an empty list has last = -1, so every selection returns -1.
int MoveEventDown(std::vector<MacroEventItem>& events, int selected) {
  const int last = static_cast<int>(events.size()) - 1;
  if (selected < 0 || selected > last) return -1;
  if (selected == last) return selected;
  std::swap(events[selected], events[selected + 1]);
  return selected + 1;
}

int DeleteEvent(std::vector<MacroEventItem>& events, int selected) {
  if (selected < 0 || selected >= static_cast<int>(events.size())) return -1;
  events.erase(events.begin() + selected);
  // After erase the same index holds the next event. With 3 events, deleting index 1 returns 1,
  // while deleting index 2 returns -1.
  return selected < static_cast<int>(events.size()) ? selected : -1;
}

std::vector<MacroEventRecord> ToEventRecords(int32_t macro_id, const std::vector<MacroEventItem>& events) {
  std::vector<MacroEventRecord> records;
  records.reserve(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    MacroEventRecord r;
    r.macro_id = macro_id;
    // record_index follows the editor's order, so moving events changes their stored order on
    // save.
    r.record_index = static_cast<int32_t>(i);
    r.type = events[i].type;
    r.value = events[i].value;
    r.delay_time = events[i].delay;
    r.desc = events[i].desc;
    records.push_back(std::move(r));
  }
  return records;
}

bool SaveMacroEvents(SettingsStore& store, int32_t macro_id, const std::vector<MacroEventItem>& events) {
  if (macro_id <= 0) return false;
  // The whole event list is replaced at once, built from the editor's current order.
  return store.ReplaceMacroEvents(macro_id, ToEventRecords(macro_id, events));
}

}  // namespace corvid
