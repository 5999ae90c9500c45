#pragma once
// The macro editor's saves over the session: what the editor shows for a macro, its playback
// controls stored with the editor's clamps, and its event list stored as a whole. The macro
// page calls these after every change of the editor; none touches a control.

#include <cstdint>
#include <vector>

#include "core/OperationResult.h"
#include "macros/MacroEditor.h"

namespace corvid {

class DeviceSession;

// The editor's content for a macro: found false (and the editor's reset state) for none.
MacroEditorContent LoadMacroEditor(DeviceSession& session, int32_t macro_id);

struct PlaybackSaveResult {
  OperationResult result{OperationStatus::kNotFound, {}, {}, {}};
  // What the controls show afterwards: a play count held to 1..99 shows the stored number.
  PlaybackControls shown;
};
// Stores the playback controls of a macro (id > 0) as the editor reads them.
PlaybackSaveResult SaveMacroPlaybackControls(DeviceSession& session, int32_t macro_id,
                                             const PlaybackControls& controls);

// Replaces the macro's events by the list in one store operation; kNotFound for no macro,
// kNotStored (old events kept) when it could not be written.
OperationResult SaveMacroEventList(DeviceSession& session, int32_t macro_id,
                                   const std::vector<MacroEventItem>& events);

}  // namespace corvid
