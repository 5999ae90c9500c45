#pragma once
// The transport primitives every command builder sends through. The device set implements
// them on the current device; command code depends on this interface only.
//
// Every exchange (a write and the read of its answer) holds the device's lock across
// processes as well as threads, so another program talking to the same mouse never puts its
// report between this exchange's report and reply.

#include <cstdint>

#include "device/ReportFrame.h"

namespace corvid {

class ReportTransport {
 public:
  virtual ~ReportTransport() = default;

  // 0 cable, 2 receiver, -1 no online record.
  virtual int32_t ConnectionMode() const = 0;

  // One feature report (report number in byte 0). True when the send transferred something.
  virtual bool SendFeature(const ReportFrame& frame) = 0;
  // Waits 8 ms, writes 00 + payload, reads the answer with a 100 ms time-out. True and the
  // answer in payload when something was read; false and payload untouched otherwise.
  virtual bool Query(ReportPayload& payload) = 0;
  // Writes 00 + payload; when nothing was written, waits 32 ms and writes once more. True when
  // the last write transferred something.
  virtual bool SendWithRetry(const ReportPayload& payload) = 0;
  // Reads one report (10 ms) without writing; see DeviceSet for the fallback walk.
  virtual bool Listen(ReportPayload& buffer) = 0;
  // Writes the frame; with wait, waits 8 ms and consumes the answer (100 ms time-out) into
  // frame. True when the write transferred something (the reply plays no part).
  virtual bool SendReport(ReportFrame& frame, bool wait) = 0;
  // SendReport on the receiver of the current model even while the mouse behind it sleeps
  // (the receiver itself keeps some settings). False when no receiver is plugged in.
  virtual bool SendToReceiver(ReportFrame& frame, bool wait) = 0;
};

}  // namespace corvid
