// The exchange-file readers over any bytes, as a profile file and as a macro file: a file is
// refused or read whole, and what is read always keeps the limits and the editor's ranges, so
// an import can only store what the program itself could have made.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "macros/ExchangeFiles.h"
#include "macros/MacroEditor.h"

namespace {

constexpr int32_t kButtons[] = {208, 209, 210, 211, 212, 213, 214};

void CheckText(const std::wstring& text) {
  FUZZ_CHECK(text.size() <= corvid::kMaxExchangeTextLength);
  for (wchar_t c : text) FUZZ_CHECK(c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
}

void CheckMacro(const corvid::ExchangeMacro& m) {
  CheckText(m.macro.name);
  FUZZ_CHECK(m.macro.play_times >= corvid::kMinPlayTimes && m.macro.play_times <= corvid::kMaxPlayTimes);
  FUZZ_CHECK(m.macro.delay_type >= corvid::kDelayRecorded && m.macro.delay_type <= corvid::kDelayFixed);
  FUZZ_CHECK(m.macro.loop_type == corvid::kLoopOnce || m.macro.loop_type == corvid::kLoopWhileHeld ||
             m.macro.loop_type == corvid::kLoopToggle);
  FUZZ_CHECK(m.macro.delay_time >= 0 && m.macro.delay_time <= corvid::kMaxEventDelay);
  FUZZ_CHECK(m.macro.link_count == 0);
  FUZZ_CHECK(m.events.size() <= corvid::kMaxExchangeMacroEvents);
  for (size_t i = 0; i < m.events.size(); ++i) {
    FUZZ_CHECK(m.events[i].record_index == static_cast<int32_t>(i));
    FUZZ_CHECK(m.events[i].delay_time >= 0 && m.events[i].delay_time <= corvid::kMaxEventDelay);
    CheckText(m.events[i].desc);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  corvid::ProfileExchange profile;
  const corvid::ExchangeReadStatus read = corvid::ParseProfileExchange(bytes, kButtons, profile);
  if (read == corvid::ExchangeReadStatus::kRead) {
    FUZZ_CHECK(profile.keys.size() <= corvid::kMaxExchangeKeyItems);
    FUZZ_CHECK(profile.macros.size() <= corvid::kMaxExchangeMacros);
    for (const auto& key : profile.keys) {
      FUZZ_CHECK(key.fn_layer == 0);
      FUZZ_CHECK(std::find(std::begin(kButtons), std::end(kButtons), key.key_code) != std::end(kButtons));
      CheckText(key.layout_desc);
      CheckText(key.macro_desc);
    }
    for (const auto& m : profile.macros) CheckMacro(m);
  }

  corvid::ExchangeMacro macro;
  if (corvid::ParseMacroExchange(bytes, macro) == corvid::ExchangeReadStatus::kRead) CheckMacro(macro);
  return 0;
}
