#pragma once
// UTF-8 at the toolkit's boundaries (X11, pango, file names). The toolkit keeps its own small
// converter because it links against no other part of the program.

#include <string>
#include <string_view>

namespace Tessel {

// Unpaired surrogates and invalid sequences become U+FFFD; conversion never fails.
std::string ToUtf8(std::wstring_view wide);
std::wstring FromUtf8(std::string_view utf8);

}  // namespace Tessel
