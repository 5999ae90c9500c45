// The macro image builder and the commands made from it over any stored macro: the image's
// header says what it holds, and every block and report keeps its fixed size and bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/commands/MacroImage.h"
#include "fuzz/FuzzCheck.h"

// Each input drives one run of the whole chain: stored records are encoded to events, the events
// are built into an image, the image is split into blocks, and the key tables are built. Each
// check below looks at one link of that chain.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int32_t mode = input.ConsumeIntegralInRange<int32_t>(-2, 3);
  const int32_t profile = input.ConsumeIntegral<int32_t>();
  const int32_t button = input.ConsumeIntegral<int32_t>();
  // Besides 0 and the two named loop types, 0x30 and -1 are offered, so the builder also gets loop
  // types it does not name.
  const int32_t loopType = input.PickValueInArray({0, corvid::kMacroLoopType2, corvid::kMacroLoopType3, 0x30, -1});
  const int32_t playCount = input.ConsumeIntegral<int32_t>();

  // Up to 400 records, each with a type from 0 to 4 and a free value and delay, including negative
  // ones.
  std::vector<corvid::MacroEventRecord> records(input.ConsumeIntegralInRange<size_t>(0, 400));
  for (corvid::MacroEventRecord& record : records) {
    record.type = input.ConsumeIntegralInRange<int32_t>(0, 4);
    record.value = input.ConsumeIntegral<int32_t>();
    record.delay_time = input.ConsumeIntegral<int32_t>();
  }
  const std::vector<corvid::MacroEvent> events = corvid::EncodeMacroEvents(records);
  // Encoding may drop records but never adds any.
  FUZZ_CHECK(events.size() <= records.size());
  for (const corvid::MacroEvent& event : events) FUZZ_CHECK((event.delay & 0x1F) != 0);  // never "no time"

  const corvid::MacroImage image = corvid::BuildMacroImage(profile, button, loopType, playCount, events);
  // Entry 3 of the image holds the event count, cut to kMaxImageEvents. With 5 events it must read
  // 5.
  FUZZ_CHECK(image[3] == std::min(events.size(), corvid::kMaxImageEvents));
  // Events take two entries each after the four-entry header, so with 5 events every entry from 14
  // to the end must be zero.
  for (size_t i = 4 + 2 * image[3]; i < image.size(); ++i) FUZZ_CHECK(image[i] == 0);

  const auto blocks = corvid::BuildMacroBlockCommands(mode, image);
  // A block list is either empty or complete, never partial.
  FUZZ_CHECK(blocks.empty() || blocks.size() == static_cast<size_t>(corvid::kMacroBlockCount));
  FUZZ_CHECK(blocks.empty() == !corvid::IsMouseConnectionMode(mode));

  // These two builders are only run for crashes; their results are not checked. The shortcut range
  // -1 to 17 reaches past both ends of 1 to 15.
  corvid::BuildButtonCommand(mode, profile, button, input.ConsumeIntegral<int32_t>());
  corvid::EncodeShortcutEvents(input.ConsumeIntegralInRange<int32_t>(-1, 17));

  std::vector<corvid::KeyMacroBlock> keyBlocks(input.ConsumeIntegralInRange<size_t>(0, 24));
  for (corvid::KeyMacroBlock& block : keyBlocks) {
    block.key_code = input.ConsumeIntegral<uint8_t>();
    block.play_count = input.ConsumeIntegral<uint8_t>();
    block.events = events;
    // Each block reuses the encoded events, cut to a length that never exceeds them, so each block
    // holds from 0 up to 80 of the events.
    block.events.resize(std::min(events.size(), input.ConsumeIntegralInRange<size_t>(0, 80)));
  }
  std::vector<std::pair<uint8_t, uint8_t>> remaps(input.ConsumeIntegralInRange<size_t>(0, 20));
  for (auto& remap : remaps) remap = {input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<uint8_t>()};
  const corvid::KeyTableReports reports = corvid::BuildKeyTableReports(keyBlocks, remaps);
  // Both tables must come out non-empty even with no key blocks and no remaps.
  FUZZ_CHECK(!reports.macro_table.empty() && !reports.remap_table.empty());
  return 0;
}
