// The catalogue and layout readers over any file: config.xml read as the catalogue, and
// the same bytes read as a mouse layout and as a keyboard layout. Nothing may crash, and
// what is read must be consistent with itself.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/DeviceLayout.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Text.h"

namespace {

class CountingRegistry : public corvid::ModeRegistry {
 public:
  void RegisterMode(int32_t, int32_t, int32_t, const std::wstring&, int32_t, int32_t, const std::wstring&) override {
    ++modes;
  }
  size_t modes = 0;
};

// One file per process, in memory-backed /dev/shm when there is one.
const std::string& InputPath() {
  static const std::string path = [] {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/corvid-fuzz-XXXXXX");
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
  }();
  return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
  const int fd = open(InputPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, data, size) == static_cast<ssize_t>(size);
  return close(fd) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) return 0;
  const std::wstring path = corvid::Utf8ToWide(InputPath());

  CountingRegistry registry;
  corvid::DeviceCatalogue catalogue;
  const corvid::DataFileResult read = corvid::LoadDeviceCatalogue(path, registry, nullptr, catalogue);
  FUZZ_CHECK(registry.modes == catalogue.rows.size());
  if (read != corvid::DataFileResult::kLoaded) FUZZ_CHECK(catalogue.rows.empty() && catalogue.models.empty());

  const corvid::TextLookup text = [](int number) { return corvid::IntToWide(number); };
  for (const int32_t deviceType : {601, 600}) {
    corvid::DeviceLayout layout;
    corvid::LoadDeviceLayout(path, deviceType, nullptr, text, layout);
    if (!corvid::IsMouseDeviceType(deviceType)) FUZZ_CHECK(layout.buttons.empty());
  }
  return 0;
}
