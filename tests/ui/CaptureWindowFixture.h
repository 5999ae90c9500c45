#pragma once
// The whole main window over a session with the virtual mouse by cable, with the keyboard
// grab, the file dialog and the message box played by the test: the grab is headless, the
// file dialog answers the path the test set (an empty one is a cancel), and each message box
// is noted with whether the keyboard was still held when it showed, then answered with its
// first button.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "emulator/VirtualMouse.h"
#include "platform/filechooser/FileChooser.h"
#include "platform/keyboard/KeyboardGrab.h"
#include "support/TempDir.h"
#include "ui/KeyboardDlg.h"

namespace corvid::ui::testing {

class TestChooser : public FileChooser {
 public:
  std::optional<std::wstring> Choose(const FileChoice& choice) override {
    asked.push_back(choice);
    if (path.empty()) return std::nullopt;
    return path;
  }
  std::wstring path;
  std::vector<FileChoice> asked;
};

struct Message {
  int text, caption;
  bool keyboard_held;
  bool operator==(const Message&) const = default;
};

class CaptureWindowTest : public UiTest {
 protected:
  // The window is up, the first scan shown and the reads after it done.
  void SetUp() override {
    UiTest::SetUp();
    SessionOptions options = corvid::testing::TestSessionOptions(dir_, &relay_);
    options.initial_scan_pause = std::chrono::milliseconds(0);
    options.environment.language_id = kLanguageEnglish;
    session_ = std::make_unique<DeviceSession>(options);
    mouse_ = session_->UseVirtualMouse(emulator::VirtualArrangement::kCable);
    KeyboardDlg::Options window_options;
    window_options.keyboard_grab = &grab_;
    window_options.file_chooser = &chooser_;
    window_options.message_box = [this](int text, int caption, int) {
      messages_.push_back({text, caption, grab_.Grabbed()});
      return 1u;
    };
    window_ = std::make_unique<KeyboardDlg>(*session_, relay_, window_options);
    ASSERT_NE(window_->Create(nullptr, L"Corvid", 0x96000000u, 0, CRect(0, 0, 1200, 720)), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window_->ViewState() == DeviceViewState::kMouseByCable; }));
    // The status read after the scan reloads the pages; let it pass before the test acts.
    ASSERT_TRUE(session_->Worker().WaitUntilIdle(std::chrono::seconds(10)));
    Pump();
  }
  void TearDown() override {
    window_.reset();
    if (session_) session_->Stop();
    session_.reset();
    UiTest::TearDown();
  }

  corvid::testing::TempDir dir_;
  WindowEventRelay relay_;
  HeadlessKeyboardGrab grab_;
  TestChooser chooser_;
  std::vector<Message> messages_;
  std::unique_ptr<DeviceSession> session_;
  std::shared_ptr<emulator::VirtualMouse> mouse_;
  std::unique_ptr<KeyboardDlg> window_;
};

}  // namespace corvid::ui::testing
