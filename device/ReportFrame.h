#pragma once
// The mouse protocol's report framing and its two command forms. Command builders (button,
// DPI, light, ...) start from BuildCommand so that the form follows the connection mode in
// one place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace corvid {

inline constexpr size_t kFrameSize = 65;    // report number + payload
inline constexpr size_t kPayloadSize = 64;  // what a read delivers: the report number is stripped

using ReportFrame = std::array<uint8_t, kFrameSize>;
using ReportPayload = std::array<uint8_t, kPayloadSize>;

inline constexpr uint8_t kMouseReportNumber = 0x00;
inline constexpr uint8_t kKeyboardFeatureReportNumber = 0x07;

// Connection modes as the device state and the catalogue carry them.
inline constexpr int32_t kModeCable = 0;
inline constexpr int32_t kModeReceiverAlias = 1;  // builders treat 1 like 2
inline constexpr int32_t kModeReceiver = 2;
inline constexpr int32_t kModeNone = -1;

constexpr bool IsReceiverMode(int32_t mode) { return mode == kModeReceiverAlias || mode == kModeReceiver; }
// The modes that have a command form: the cable and the receiver.
constexpr bool IsMouseConnectionMode(int32_t mode) { return mode == kModeCable || IsReceiverMode(mode); }

// Wired form: 08 <command> <parameters...> from report offset 1.
inline constexpr uint8_t kWiredMarker = 0x08;
inline constexpr size_t kWiredCommandOffset = 2;
inline constexpr size_t kWiredParamOffset = 3;
// Receiver form: BB AA 99 88 09 <command> <parameters...>; the wired form shifted by four.
inline constexpr std::array<uint8_t, 4> kReceiverPrefix = {0xBB, 0xAA, 0x99, 0x88};
inline constexpr uint8_t kReceiverMarker = 0x09;
inline constexpr size_t kReceiverCommandOffset = 6;
inline constexpr size_t kReceiverParamOffset = 7;

// Command bytes.
inline constexpr uint8_t kCmdStatusQuery = 0xFD;
inline constexpr uint8_t kCmdLightSettings = 0xFC;
inline constexpr uint8_t kCmdFactoryReset = 0xFB;
inline constexpr uint8_t kCmdWakeUpMethod = 0xFE;
inline constexpr uint8_t kCmdDpiLevel = 0xF9;
inline constexpr uint8_t kCmdReportRate = 0xF8;
inline constexpr uint8_t kCmdActiveProfile = 0xF7;
inline constexpr uint8_t kCmdButtonFunction = 0xF6;
inline constexpr uint8_t kCmdMacroBlock0 = 0xF0;  // blocks 0..5 are F0..F5
inline constexpr int kMacroBlockCount = 6;
inline constexpr size_t kMacroBlockSize = 23;
inline constexpr uint8_t kLiveFrameMode = 0x0B;  // light command mode byte of a live frame

// Status reply, offsets into the 64 read bytes.
inline constexpr std::array<uint8_t, 4> kReplySignature = {0xAA, 0x55, 0xCC, 0x33};
inline constexpr size_t kReplyBatteryOffset = 5;
inline constexpr size_t kReplyStateOffset = 6;
inline constexpr uint8_t kStateMouseOff = 0;
inline constexpr uint8_t kStateByReceiver = 1;
inline constexpr uint8_t kStateByCable = 3;

// Where the parameters of a command start for a connection mode; 0 for a mode that has no
// form (nothing may be sent).
size_t ParamOffset(int32_t connection_mode);

// A mouse-protocol command in the form for the connection mode: 65 bytes, report number 0,
// parameters copied from the parameter offset (parameters beyond the report are cut). No
// frame for a mode that has no form: the caller sends nothing.
std::optional<ReportFrame> BuildCommand(int32_t connection_mode, uint8_t command,
                                        std::span<const uint8_t> params = {});

// The status query as a Query payload (no report number): the receiver form for modes 1 and 2,
// the wired form for every other mode, as the status poll sends it.
ReportPayload StatusQueryPayload(int32_t connection_mode);

bool HasReplySignature(std::span<const uint8_t> reply);

// The payload of a frame (bytes 1..64) and a frame from a payload with report number 0.
ReportPayload PayloadOf(const ReportFrame& frame);
ReportFrame FrameOf(const ReportPayload& payload, uint8_t report_number = kMouseReportNumber);

}  // namespace corvid
