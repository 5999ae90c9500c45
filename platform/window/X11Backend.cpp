/*
 * Open returns no backend in every case, so callers must handle null.
 */
#include "platform/window/X11Backend.h"

namespace Tessel {

std::unique_ptr<Backend> X11Backend::Open() { return nullptr; }

}  // namespace Tessel
