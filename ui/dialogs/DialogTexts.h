#pragma once
// Where the dialogs read their numbered texts: the current language file of the session.

#include <functional>
#include <string>

namespace corvid::ui {

using TextSource = std::function<std::wstring(int number)>;

}  // namespace corvid::ui
