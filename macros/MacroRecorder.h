#pragma once
// Capturing keys from the keyboard: recording a macro into the editor's event list, and the
// key field of the button page, which takes the next key pressed. While either runs the
// keyboard is grabbed, so every key reaches us and nothing else. The recorder keeps the
// capture state of the main window and knows no control: it tells a KeyCaptureView.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "keys/KeyNames.h"
#include "keys/LinuxKeys.h"
#include "macros/MacroEditor.h"
#include "platform/keyboard/KeyboardGrab.h"

namespace corvid {

class SettingsStore;

// Language texts (section KB.DIALOG) of recording.
inline constexpr int kRecordingLimitText = 369;  // "A macro holds at most 60 events. ..."
inline constexpr int kRecordingLimitCaption = 370;
inline constexpr int kKeyboardGrabFailedText = 371;
inline constexpr int kKeyboardGrabFailedCaption = 370;

inline constexpr int kMaxRecordedEvents = 60;

enum class CaptureMode {
  kIdle = 0,
  kRecording = 1,  // keys become events of the selected macro
  kKeyField = 10,  // the next key becomes the key of a button assignment
};

enum class DelayMode {
  kRecorded = 1,  // the real gaps between keys
  kNone = 2,
  kFixed = 3,  // one fixed delay between all events
};

// What the macro page and the button page's key field show of a capture.
class KeyCaptureView {
 public:
  virtual ~KeyCaptureView() = default;
  // Start button hidden, stop button shown, the rest of the macro page disabled; and back.
  virtual void ShowRecording(bool recording) = 0;
  virtual void ClearEventList() = 0;
  virtual void AppendEventItem(const MacroEventItem& item) = 0;
  virtual void SetEventDelay(size_t index, int32_t delay) = 0;
  // The key field shows the name of the key just captured.
  virtual void ShowCapturedKey(const std::wstring& name) = 0;
  // The playback controls of the macro page, saved with the events when recording stops.
  virtual PlaybackControls ReadPlaybackControls() = 0;
  // A message box (texts of section KB.DIALOG), shown after the current key has been handled
  // (the window posts it to its own thread). The keyboard is no longer grabbed then.
  virtual void PostMessageBox(int text, int caption) = 0;
};

class MacroRecorder : private KeyboardGrabListener {
 public:
  // `layout` names keys by the keyboard layout in use; it is asked once per capture.
  MacroRecorder(KeyboardGrab& grab, SettingsStore& store, KeyCaptureView& view,
                std::function<KeyboardLayout()> layout = CurrentKeyboardLayout);
  ~MacroRecorder() override;
  MacroRecorder(const MacroRecorder&) = delete;
  MacroRecorder& operator=(const MacroRecorder&) = delete;

  enum class StartResult { kStarted, kNoMacro, kGrabFailed };
  // Starts recording into the macro (id > 0). The delay option is 1, 2 or 3 (anything else
  // counts as 1, with the fixed delay 10); the fixed delay is the delay field's text, held to
  // 0..31000. A grab that fails changes nothing and shows text 371.
  StartResult StartRecording(int32_t macro_id, int delay_option, const std::wstring& fixed_delay_text);
  // Gives the keyboard back and saves playback settings and events; false when the events
  // could not be stored.
  bool StopRecording();

  // The key field starts editing: the next keys set the captured key. False when the keyboard
  // could not be taken (text 371 is shown).
  bool StartKeyCapture();
  // The key field stops editing or loses the focus.
  void StopKeyCapture();

  // Before any modal dialog: a recording stops (and is saved), a key capture ends.
  void EndForDialog();

  // One key as the hook reports it; what the capture mode makes of it. Keys arrive here from
  // the grab; tests and tools may call it directly.
  void OnHookKey(bool release, const HookRecord& record, uint64_t time_ms);

  CaptureMode mode() const { return mode_; }
  bool recording() const { return mode_ == CaptureMode::kRecording && grab_.Grabbed(); }
  const std::vector<MacroEventItem>& events() const { return events_; }
  int32_t macro_id() const { return macro_id_; }
  uint8_t captured_key_code() const { return captured_key_code_; }
  const std::wstring& captured_key_name() const { return captured_key_name_; }

 private:
  void OnGrabbedKey(const GrabbedKey& key) override;
  void OnGrabEnded(GrabEnd why) override;
  void AddRecordedEvent(MacroEventItem item, uint64_t time_ms);
  int32_t ElapsedSinceLastEvent(uint64_t time_ms);
  bool TakeKeyboard();

  KeyboardGrab& grab_;
  SettingsStore& store_;
  KeyCaptureView& view_;
  std::function<KeyboardLayout()> layout_source_;
  KeyboardLayout layout_;

  CaptureMode mode_ = CaptureMode::kIdle;
  DelayMode delay_mode_ = DelayMode::kRecorded;
  int32_t fixed_delay_ = kDefaultFixedDelay;
  std::optional<uint64_t> last_event_time_;
  int event_count_ = 0;
  bool limit_reached_ = false;
  std::set<uint32_t> held_keys_;
  int32_t macro_id_ = 0;
  std::vector<MacroEventItem> events_;
  uint8_t captured_key_code_ = 0;
  std::wstring captured_key_name_;
};

}  // namespace corvid
