#pragma once
// The autostart box of both settings pages: checked while an entry of the product's name
// exists (ours or one written by hand); ticking writes ours, unticking removes ours. A change
// that fails is told and the box shows what is really there.

#include <functional>
#include <string>

#include "platform/Environment.h"
#include "tessel/framework/MControl.h"

namespace corvid::ui {

inline constexpr uint32_t kIdAutostartBox = 133;

// Sets the box from what is on disk now.
void ShowAutostartState(Tessel::MControl* box, const std::wstring& product);

// The box's click. `tell` shows a message (the window's message box).
void AutostartBoxClicked(Tessel::MControl* box, const std::wstring& product, const Environment& environment,
                         const std::function<void(const std::wstring& message)>& tell);

}  // namespace corvid::ui
