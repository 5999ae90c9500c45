/*
 * Gives a fixed list of HID entries that Enumerate returns in order. Open finds an entry by path
 * and returns a device that answers with that entry's status state. Each device answers each write
 * with one status reply, read back through ReadTimeout. Interface usages and change notification
 * are never available.
 */
#pragma once
// A HID backend of fixed entries, for layouts the virtual mouse does not have: duplicate
// vendor collections, identities without one, paths with chosen letters.

#include <memory>
#include <string>
#include <vector>

#include "device/ReportFrame.h"
#include "platform/hid/HidBackend.h"

namespace corvid::testing {

struct ScriptedEntry {
  hid::HidDeviceInfo info;
  uint8_t state = 3;  // state byte of its status reply
};

class ScriptedHid : public hid::HidBackend {
 public:
  explicit ScriptedHid(std::vector<ScriptedEntry> entries) : entries_(std::move(entries)) {}

  std::vector<hid::HidDeviceInfo> Enumerate() override {
    std::vector<hid::HidDeviceInfo> infos;
    for (const auto& entry : entries_) infos.push_back(entry.info);
    return infos;
  }
  // When paths repeat, the first matching entry's state wins. An unknown path gives nullptr, but
  // the attempt still counts in opens.
  std::unique_ptr<hid::HidDevice> Open(const std::string& path) override {
    ++opens;
    for (const auto& entry : entries_) {
      if (entry.info.path == path) return std::make_unique<Device>(entry.state);
    }
    return nullptr;
  }
  bool ReadInterfaceUsages(const std::string&, std::vector<hid::HidUsage>*) override { return false; }
  int ChangeNotificationFd() override { return -1; }
  std::vector<hid::DeviceChange> TakeChanges() override { return {}; }

  // Counts every Open call, including those that fail.
  int opens = 0;

 private:
  // Answers every write with a status reply.
  class Device : public hid::HidDevice {
   public:
    explicit Device(uint8_t state) : state_(state) {}
    int Write(const uint8_t*, size_t length) override {
      pending_ = true;
      return static_cast<int>(length);
    }
    // Returns 0, as a timeout would, when no write is pending or the buffer is smaller than a
    // payload. A write gives exactly one reply, with no report number byte.
    int ReadTimeout(uint8_t* data, size_t length, int) override {
      if (!pending_ || length < kPayloadSize) return 0;
      pending_ = false;
      std::fill(data, data + kPayloadSize, 0);
      std::copy(kReplySignature.begin(), kReplySignature.end(), data);
      data[kReplyStateOffset] = state_;
      return static_cast<int>(kPayloadSize);
    }
    // Feature reports are accepted but queue no reply, because pending_ stays as it was.
    int SendFeatureReport(const uint8_t*, size_t length) override { return static_cast<int>(length); }

   private:
    uint8_t state_;
    bool pending_ = false;
  };

  std::vector<ScriptedEntry> entries_;
};

// Every entry gets release number 0x0200. The state defaults to 3, the same value as
// ScriptedEntry's field.
inline ScriptedEntry Entry(const std::string& path, uint16_t vid, uint16_t pid, uint16_t usage_page,
                           uint16_t usage, uint8_t state = 3) {
  ScriptedEntry entry;
  entry.info.path = path;
  entry.info.vid = vid;
  entry.info.pid = pid;
  entry.info.release_number = 0x0200;
  entry.info.usage_page = usage_page;
  entry.info.usage = usage;
  entry.state = state;
  return entry;
}

}  // namespace corvid::testing
