/*
 * Backs the macro editor's load and saves over the session's store. Each save first returns the
 * database's own refusal through UnusableSettings, then checks that the id names a stored macro,
 * and only then writes; success is kStoredOnly, since nothing is sent to the mouse here.
 */
#include "core/MacroEditorOperations.h"

#include <string>

#include "core/DeviceSession.h"
#include "platform/Text.h"

namespace corvid {
namespace {

// Ids of 0 or below are refused before any lookup; the record read is thrown away, and only
// whether it was found counts.
bool MacroExists(DeviceSession& session, int32_t macro_id) {
  MacroRecord macro;
  return macro_id > 0 && session.Store().GetMacro(macro_id, macro);
}

}  // namespace

MacroEditorContent LoadMacroEditor(DeviceSession& session, int32_t macro_id) {
  // An unusable database gives the editor's default content, the same as a missing macro.
  if (macro_id <= 0 || UnusableSettings(session)) return {};
  return LoadMacroIntoEditor(session.Store(), macro_id);
}

PlaybackSaveResult SaveMacroPlaybackControls(DeviceSession& session, int32_t macro_id,
                                             const PlaybackControls& controls) {
  PlaybackSaveResult saved;
  // shown starts as the caller's controls, so every early return leaves them unchanged.
  saved.shown = controls;
  if (auto unusable = UnusableSettings(session)) {
    saved.result = *unusable;
    return saved;
  }
  // A missing macro keeps the struct's default kNotFound.
  if (!MacroExists(session, macro_id)) return saved;
  const PlaybackSettings settings = ReadPlaybackControls(controls);
  // When the typed count does not read as the stored number, say 150 held to 99, the text is
  // rewritten so the control shows 99.
  if (ParseLeadingInt(controls.play_count_text) != settings.play_times)
    saved.shown.play_count_text = std::to_wstring(settings.play_times);
  saved.result = SaveMacroPlayback(session.Store(), macro_id, settings)
                     ? Outcome(OperationStatus::kStoredOnly)
                     : Outcome(OperationStatus::kNotStored, L"the playback settings could not be stored");
  return saved;
}

OperationResult SaveMacroEventList(DeviceSession& session, int32_t macro_id,
                                   const std::vector<MacroEventItem>& events) {
  if (auto unusable = UnusableSettings(session)) return *unusable;
  if (!MacroExists(session, macro_id)) return Outcome(OperationStatus::kNotFound);
  if (!SaveMacroEvents(session.Store(), macro_id, events))
    return Outcome(OperationStatus::kNotStored, L"the events could not be stored");
  return Outcome(OperationStatus::kStoredOnly);
}

}  // namespace corvid
