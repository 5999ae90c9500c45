// The command lines that drive a running program's virtual mouse: what each line means, what
// is refused and why, and that a plug or a pull raises the notifications of a real device.

#include "emulator/VirtualControl.h"

#include <gtest/gtest.h>

#include "emulator/VirtualArrangement.h"

namespace corvid::emulator {
namespace {

// Parsing trims surrounding spaces, tabs and carriage returns, and treats blank or #-prefixed
// lines as no command with no error. It refuses wrong case, missing or extra words, and battery
// values outside 0 to 100 or not made only of digits.
TEST(VirtualControl, EachLineIsACommandNothingOrRefusedWithItsReason) {
  const struct {
    const char* line;
    const char* command;  // as formatted; null: no command
    bool complaint;
  } cases[] = {
      {"plug cable", "plug cable", false},
      {"  pull\treceiver \r", "pull receiver", false},
      {"on", "on", false},
      {"off", "off", false},
      {"battery 0", "battery 0", false},
      {"battery 100", "battery 100", false},
      {"", nullptr, false},
      {"   ", nullptr, false},
      {"# plug cable", nullptr, false},
      {"plug", nullptr, true},
      {"plug usb", nullptr, true},
      {"pull cable receiver", nullptr, true},
      {"Plug cable", nullptr, true},
      {"on now", nullptr, true},
      {"battery 101", nullptr, true},
      {"battery -1", nullptr, true},
      {"battery 4x", nullptr, true},
      {"battery", nullptr, true},
      {"reboot", nullptr, true},
  };
  for (const auto& c : cases) {
    const ControlParse parse = ParseControlCommand(c.line);
    ASSERT_EQ(parse.command.has_value(), c.command != nullptr) << c.line;
    if (parse.command) {
      // The command is formatted with single spaces, so the padded pull line comes back as "pull
      // receiver".
      EXPECT_EQ(FormatControlCommand(*parse.command), c.command);
    }
    EXPECT_EQ(!parse.error.empty(), c.complaint) << c.line;
  }
}

TEST(VirtualControl, ARefusedLineIsQuotedPrintableAndBounded) {
  // An escape sequence followed by 500 bytes. The error must drop the control byte, stay under 200
  // characters and still name the accepted commands.
  const std::string noise = "\x1b[2J" + std::string(500, 'x');
  const ControlParse parse = ParseControlCommand(noise);
  ASSERT_FALSE(parse.command);
  EXPECT_EQ(parse.error.find('\x1b'), std::string::npos);
  EXPECT_LT(parse.error.size(), 200u);
  EXPECT_NE(parse.error.find("plug cable|receiver"), std::string::npos) << "names the commands";
}

TEST(VirtualControl, PlugAndPullNotifyAsARealDeviceAndPowerAndBatteryChangeTheMouse) {
  auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
  auto backend = mouse->Backend();
  // The parsed command is dereferenced without a check, so only lines that parse are passed here.
  const auto apply = [&](const char* line) { ApplyControlCommand(*mouse, *ParseControlCommand(line).command); };

  apply("plug receiver");
  EXPECT_TRUE(mouse->IsPlugged(Identity::kReceiver));
  auto changes = backend->TakeChanges();
  // Plugging raises one arrival for each collection of that identity, and the last one is the
  // vendor path.
  ASSERT_EQ(changes.size(), mouse->Collections(Identity::kReceiver).size());
  for (const auto& change : changes) EXPECT_EQ(change.kind, hid::DeviceChangeKind::kArrival);
  EXPECT_EQ(changes.back().interface_name, mouse->VendorPath(Identity::kReceiver));

  apply("pull cable");
  EXPECT_FALSE(mouse->IsPlugged(Identity::kCable));
  changes = backend->TakeChanges();
  ASSERT_FALSE(changes.empty());
  for (const auto& change : changes) EXPECT_EQ(change.kind, hid::DeviceChangeKind::kRemoval);
  apply("pull cable");  // already out: nothing more happens
  EXPECT_TRUE(backend->TakeChanges().empty());

  // Power changes the mouse behind the receiver but no plugged state, so no device change is
  // queued.
  apply("off");
  EXPECT_FALSE(mouse->MouseOn());
  apply("on");
  EXPECT_TRUE(mouse->MouseOn());
  EXPECT_TRUE(backend->TakeChanges().empty()) << "power behind the receiver is no device change";
}

}  // namespace
}  // namespace corvid::emulator
