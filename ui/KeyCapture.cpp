/*
 * Adapts one MacroRecorder to the main window. The recorder reports through the private
 * KeyCaptureView overrides here, which forward to the macro page's RecordingView and to the key
 * field's callback, while the public methods start and stop recording or key capture. With no view
 * set, the view calls do nothing and ReadPlaybackControls returns default controls.
 */
#include "ui/KeyCapture.h"

namespace corvid::ui {

KeyCapture::KeyCapture(KeyboardGrab& grab, SettingsStore& store, MessagePoster post_message,
                       std::function<KeyboardLayout()> layout)
    : grab_(grab), post_message_(std::move(post_message)), recorder_(grab, store, *this, std::move(layout)) {}

MacroRecorder::StartResult KeyCapture::StartRecording(int32_t macro_id, int delay_option,
                                                      const std::wstring& fixed_delay_text) {
  // Starting a recording clears the key field's callback, so ShowCapturedKey does nothing until
  // StartKeyField sets a new one.
  show_key_ = nullptr;
  return recorder_.StartRecording(macro_id, delay_option, fixed_delay_text);
}

bool KeyCapture::StopRecording() {
  // Only a running recording is stopped; in any other mode this returns false without calling the
  // recorder.
  if (recorder_.mode() != CaptureMode::kRecording) return false;
  return recorder_.StopRecording();
}

bool KeyCapture::StartKeyField(std::function<void(const std::wstring&)> show_name) {
  // A recording that runs is stopped (and stored) by the recorder before the field takes over.
  show_key_ = std::move(show_name);
  return recorder_.StartKeyCapture();
}

void KeyCapture::StopKeyField() { recorder_.StopKeyCapture(); }

void KeyCapture::EndForDialog() {
  if (recorder_.mode() == CaptureMode::kIdle) return;
  recorder_.EndForDialog();
}

void KeyCapture::ShowRecording(bool recording) {
  if (recording_view_) recording_view_->ShowRecording(recording);
}

void KeyCapture::ClearEventList() {
  if (recording_view_) recording_view_->ClearEventList();
}

void KeyCapture::AppendEventItem(const MacroEventItem& item) {
  if (recording_view_) recording_view_->AppendEventItem(item);
}

void KeyCapture::SetEventDelay(size_t index, int32_t delay) {
  if (recording_view_) recording_view_->SetEventDelay(index, delay);
}

void KeyCapture::ShowCapturedKey(const std::wstring& name) {
  if (show_key_) show_key_(name);
}

PlaybackControls KeyCapture::ReadPlaybackControls() {
  return recording_view_ ? recording_view_->ReadPlaybackControls() : PlaybackControls{};
}

void KeyCapture::PostMessageBox(int text, int caption) {
  if (post_message_) post_message_(text, caption);
}

}  // namespace corvid::ui
