/*
 * Lays out and converts 65-byte protocol frames. ParamOffset chooses the wired or receiver form
 * from the connection mode, and BuildCommand fills the frame in that form. PayloadOf and FrameOf
 * add or strip the leading report number.
 */
#include "device/ReportFrame.h"

#include <algorithm>

namespace corvid {

size_t ParamOffset(int32_t connection_mode) {
  // Mode 0 gives 3; modes 1 and 2 give 7; every other mode gives 0 (no form).
  if (connection_mode == kModeCable) return kWiredParamOffset;
  if (connection_mode == kModeReceiver || connection_mode == kModeReceiverAlias) {
    return kReceiverParamOffset;
  }
  return 0;
}

std::optional<ReportFrame> BuildCommand(int32_t connection_mode, uint8_t command,
                                        std::span<const uint8_t> params) {
  const size_t param_offset = ParamOffset(connection_mode);
  if (param_offset == 0) return std::nullopt;
  ReportFrame frame{};
  frame[0] = kMouseReportNumber;
  // The two forms are told apart by their parameter offset.
  if (param_offset == kWiredParamOffset) {
    frame[1] = kWiredMarker;
    frame[kWiredCommandOffset] = command;
  } else {
    std::copy(kReceiverPrefix.begin(), kReceiverPrefix.end(), frame.begin() + 1);
    frame[5] = kReceiverMarker;
    frame[kReceiverCommandOffset] = command;
  }
  const size_t room = kFrameSize - param_offset;
  // Cable with 70 parameters: room is 62, so only 62 are copied. Bytes past the parameters stay 0.
  std::copy_n(params.begin(), std::min(room, params.size()), frame.begin() + param_offset);
  return frame;
}

ReportPayload StatusQueryPayload(int32_t connection_mode) {
  const bool receiver = connection_mode == kModeReceiver || connection_mode == kModeReceiverAlias;
  // Only mode 0 or 2 is passed, so BuildCommand always yields a frame; every mode other than 1 and
  // 2 gets the wired form.
  return PayloadOf(*BuildCommand(receiver ? kModeReceiver : kModeCable, kCmdStatusQuery));
}

bool HasReplySignature(std::span<const uint8_t> reply) {
  return reply.size() >= kReplySignature.size() &&
         std::equal(kReplySignature.begin(), kReplySignature.end(), reply.begin());
}

ReportPayload PayloadOf(const ReportFrame& frame) {
  ReportPayload payload;
  // Drops byte 0, the report number.
  std::copy(frame.begin() + 1, frame.end(), payload.begin());
  return payload;
}

ReportFrame FrameOf(const ReportPayload& payload, uint8_t report_number) {
  ReportFrame frame;
  frame[0] = report_number;
  std::copy(payload.begin(), payload.end(), frame.begin() + 1);
  return frame;
}

}  // namespace corvid
