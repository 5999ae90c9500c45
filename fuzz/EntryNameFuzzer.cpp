// The unpack entry decision over any stored name: whatever the bytes, the file it writes
// stays inside the target folder. The check walks the parts as the kernel reads them (each
// up to its first NUL) from a folder three levels deep, so a single ".." that reaches the
// kernel, by whatever spelling, shows as a climb.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "update/Unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto parts = corvid::EntryTargetParts(raw);
  int depth = 0;
  for (const std::string& part : parts) {
    const std::string seen(part.c_str());  // what open() and mkdir() read
    FUZZ_CHECK(seen == part);
    FUZZ_CHECK(!seen.empty() && seen.find('/') == std::string::npos);
    if (seen == "..") --depth;
    else if (seen != ".") ++depth;
    FUZZ_CHECK(depth > 0);
  }
  return 0;
}
