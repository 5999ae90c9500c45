#pragma once
// The macro model and the editor's operations: the names the macro list shows, new names,
// playback settings with their clamps, and the event list's moves, deletes and saves. Plain
// functions over the settings store; the macro page reads its controls, calls one of these
// and shows the result, and corvidctl calls the same.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/Records.h"

namespace corvid {

class SettingsStore;

// Language texts (section KB.DIALOG) of the macro page.
inline constexpr int kMacroWordText = 331;       // the word for "macro"
inline constexpr int kMacroNameEmptyText = 159;  // "The name cannot be empty."
inline constexpr int kMacroNameEmptyCaption = 52;

// Event types recording produces.
inline constexpr int32_t kEventKeyDown = 2;
inline constexpr int32_t kEventKeyUp = 3;

// Playback settings as stored.
inline constexpr int32_t kMinPlayTimes = 1;
inline constexpr int32_t kMaxPlayTimes = 99;
inline constexpr int32_t kDelayRecorded = 1;  // the real gaps between events
inline constexpr int32_t kDelayNone = 2;
inline constexpr int32_t kDelayFixed = 3;  // delay_time between all events
inline constexpr int32_t kDefaultFixedDelay = 10;
inline constexpr int32_t kMaxEventDelay = 31000;  // the longest pause the mouse can hold
inline constexpr int32_t kLoopOnce = 0;
inline constexpr int32_t kLoopWhileHeld = 16;
inline constexpr int32_t kLoopToggle = 32;

// One row of the editor's event list; list position is the stored record_index.
struct MacroEventItem {
  std::wstring desc;
  int32_t type = kEventKeyDown;
  int32_t value = 0;  // virtual-key code
  int32_t delay = 0;  // milliseconds after this event

  bool operator==(const MacroEventItem&) const = default;
};

// The list text of a stored name: a name starting with the other language's word for
// "macro" gets `macro_word` (text 331) in its place. The stored name never changes.
std::wstring MacroDisplayName(const std::wstring& stored_name, int language_id, const std::wstring& macro_word);

// "<base> <n>" for the first n in 1..1000 that no entry of `taken` equals (case-sensitive);
// with all of them taken, "<base> 1000".
std::wstring MakeNewMacroName(const std::wstring& base, const std::vector<std::wstring>& taken);

// --- Playback settings ----------------------------------------------------------------------

// What the page's playback controls hold. Options count from 1; 0 means none is chosen.
struct PlaybackControls {
  std::wstring play_count_text = L"1";
  int delay_option = 1;
  std::wstring delay_text = L"10";
  int playback_option = 1;
};

struct PlaybackSettings {
  int32_t play_times = kMinPlayTimes;
  int32_t delay_type = kDelayRecorded;
  int32_t delay_time = kDefaultFixedDelay;
  int32_t loop_type = kLoopOnce;
};

// The stored settings for the controls, clamped as the editor clamps them: play count 1..99
// (a text without leading digits counts as 0), delay_time 10 unless the fixed-delay option is
// chosen, then the delay text held to 0..31000.
PlaybackSettings ReadPlaybackControls(const PlaybackControls& controls);
// Any stored values, held to what the editor can produce (imports use this too): play count
// 1..99, delay type 1..3 (else 1), loop type 0, 16 or 32 (else 0), delay 0..31000.
PlaybackSettings ClampPlayback(const PlaybackSettings& settings);
// The controls showing stored settings (the editor's reset state for a missing macro).
PlaybackControls ShowPlayback(const std::optional<MacroRecord>& macro);
// Stores the settings for a macro (id > 0); false when nothing was written.
bool SaveMacroPlayback(SettingsStore& store, int32_t macro_id, const PlaybackSettings& settings);

// --- Macros ---------------------------------------------------------------------------------

struct MacroListEntry {
  int32_t macro_id = 0;
  std::wstring text;  // as the list shows it
};

// Every stored macro in load order, with its display name.
std::vector<MacroListEntry> LoadMacroList(SettingsStore& store, int language_id, const std::wstring& macro_word);

// A new macro named after `macro_word` and the names the list shows; id 0 (and nothing
// stored) when the insert failed.
MacroListEntry CreateMacro(SettingsStore& store, const std::wstring& macro_word, const std::vector<std::wstring>& shown);

// The macro, its events and the keyboard-key rows that play it. Mouse button rows stay;
// the caller sends the assignments to the mouse afterwards.
bool DeleteMacro(SettingsStore& store, int32_t macro_id);

enum class RenameOutcome {
  kRenamed,
  kEmptyRefused,  // the stored name stays; show text 159 and put the stored name back
  kFailed,        // no such macro, or the store refused
};
struct RenameResult {
  RenameOutcome outcome = RenameOutcome::kFailed;
  std::wstring name;  // the name the macro now has (the stored one when refused)
};
RenameResult RenameMacro(SettingsStore& store, int32_t macro_id, const std::wstring& text);

// --- The event list ---------------------------------------------------------------------------

// What the editor loads for a macro: its playback controls and its events in order.
struct MacroEditorContent {
  bool found = false;
  PlaybackControls playback;
  std::vector<MacroEventItem> events;
};
MacroEditorContent LoadMacroIntoEditor(SettingsStore& store, int32_t macro_id);

// Each returns the new selection (-1 for none) and leaves the list unchanged when the
// selection does not allow the move: the first item does not move up, the last not down.
int MoveEventUp(std::vector<MacroEventItem>& events, int selected);
int MoveEventDown(std::vector<MacroEventItem>& events, int selected);
// The following item becomes selected; none after deleting the last one.
int DeleteEvent(std::vector<MacroEventItem>& events, int selected);

// Replaces the macro's stored events by the list, record_index 0, 1, 2 ... in list order,
// as one store operation: the worker never finds half a macro. False (old events kept)
// when it could not be written or the id is not a macro id (<= 0).
bool SaveMacroEvents(SettingsStore& store, int32_t macro_id, const std::vector<MacroEventItem>& events);

std::vector<MacroEventRecord> ToEventRecords(int32_t macro_id, const std::vector<MacroEventItem>& events);

}  // namespace corvid
