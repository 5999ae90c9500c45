#pragma once
// The main window's key capture: one recorder over one keyboard grab, shared by the macro
// page (recording a macro into its event list) and the mouse keys page's key field (the next
// key pressed). The grab is the window's: on X11 an XGrabKeyboard on the main window, in tests
// the headless grab. Every modal dialog of the window is preceded by EndForDialog, so no
// dialog ever opens while the keyboard is held.
//
// The key field uses it like this (control 521): notification 30 (editing starts) ->
// StartKeyField(show), where `show` puts the name of each captured key into the field;
// notification 29 (editing ends) -> StopKeyField(); the assignment command then reads
// CapturedKeyCode() and CapturedKeyName(). Focus loss ends the grab by itself.
//
// UI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "macros/MacroRecorder.h"

namespace corvid::ui {

// What the macro page shows of a recording.
class RecordingView {
 public:
  virtual ~RecordingView() = default;
  virtual void ShowRecording(bool recording) = 0;
  virtual void ClearEventList() = 0;
  virtual void AppendEventItem(const MacroEventItem& item) = 0;
  virtual void SetEventDelay(size_t index, int32_t delay) = 0;
  // Read when the recording ends (stop button, the 60th event, focus loss or a dialog): the
  // playback settings are stored with the events.
  virtual PlaybackControls ReadPlaybackControls() = 0;
};

class KeyCapture final : private KeyCaptureView {
 public:
  // `post_message` shows a message box once the current key has been handled (texts of
  // section KB.DIALOG).
  using MessagePoster = std::function<void(int text, int caption)>;

  KeyCapture(KeyboardGrab& grab, SettingsStore& store, MessagePoster post_message,
             std::function<KeyboardLayout()> layout = CurrentKeyboardLayout);

  void SetRecordingView(RecordingView* view) { recording_view_ = view; }

  // Recording (capture mode 1).
  MacroRecorder::StartResult StartRecording(int32_t macro_id, int delay_option, const std::wstring& fixed_delay_text);
  // False when nothing was recording or the events could not be stored.
  bool StopRecording();
  bool Recording() const { return recorder_.recording(); }

  // The key field (capture mode 10). False when the keyboard could not be taken (the user is
  // told, text 371).
  bool StartKeyField(std::function<void(const std::wstring& name)> show_name);
  void StopKeyField();
  uint8_t CapturedKeyCode() const { return recorder_.captured_key_code(); }
  const std::wstring& CapturedKeyName() const { return recorder_.captured_key_name(); }

  // Before any modal dialog: a recording stops and is stored, the key field lets go.
  void EndForDialog();

  CaptureMode Mode() const { return recorder_.mode(); }
  bool KeyboardHeld() const { return grab_.Grabbed(); }
  const MacroRecorder& Recorder() const { return recorder_; }

 private:
  // KeyCaptureView.
  void ShowRecording(bool recording) override;
  void ClearEventList() override;
  void AppendEventItem(const MacroEventItem& item) override;
  void SetEventDelay(size_t index, int32_t delay) override;
  void ShowCapturedKey(const std::wstring& name) override;
  PlaybackControls ReadPlaybackControls() override;
  void PostMessageBox(int text, int caption) override;

  KeyboardGrab& grab_;
  MessagePoster post_message_;
  RecordingView* recording_view_ = nullptr;
  std::function<void(const std::wstring&)> show_key_;
  MacroRecorder recorder_;
};

}  // namespace corvid::ui
