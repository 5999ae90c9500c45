#pragma once
// `corvidctl update` and `corvidctl update firmware`: the check and download tasks run in
// the foreground, with what they find printed.

#include <cstdint>
#include <ostream>

#include "update/UpdateTasks.h"

namespace corvid {

// Exit codes of the command.
inline constexpr int kUpdateUpToDate = 0;    // also the code of a hand-over
inline constexpr int kUpdateUnknown = 1;     // the server gave no usable version
inline constexpr int kUpdateFailed = 2;      // a newer version exists but was not handed over to
inline constexpr int kUpdateNotStarted = 3;  // a newer version came over plain http: unpacked, not started

// Prints "installed: X", then "latest: Y" or "latest: unknown", then "up to date" or the
// download ("downloading: URL") and its end: "starting: PATH" (after which the process exits
// with 0 through the context's exit), "not started: ..." naming the folder the new version
// was unpacked into, or "download refused: WHY" and "download failed: PATH not started".
// Software runs task 19 then 21; firmware runs task 20 then 22 against `releaseNumber`
// (the selected device's; ignored for software). Server texts are shown through ShownText.
int RunUpdateCommand(UpdateContext& context, bool firmware, uint32_t releaseNumber, std::ostream& out);

}  // namespace corvid
