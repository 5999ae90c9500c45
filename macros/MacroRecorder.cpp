/*
 * Runs the keyboard captures declared in MacroRecorder.h. StartRecording or StartKeyCapture takes
 * the grab and sets mode_, and the grab then delivers each key through OnGrabbedKey to OnHookKey,
 * which either records the key as an event or replaces the captured key. Recorded events go to
 * events_ and to the view together, and each new event's elapsed time becomes the delay of the
 * event before it. StopRecording is reached from the caller, from a lost grab or from the 60-event
 * limit; it releases the grab and saves the playback settings and the events to the store.
 */
#include "macros/MacroRecorder.h"

#include <algorithm>

#include "keys/KeyCodes.h"
#include "platform/Text.h"

namespace corvid {

MacroRecorder::MacroRecorder(KeyboardGrab& grab, SettingsStore& store, KeyCaptureView& view,
                             std::function<KeyboardLayout()> layout)
    : grab_(grab), store_(store), view_(view), layout_source_(std::move(layout)) {}

// Gives the keyboard back if a capture still holds it when the recorder goes away.
MacroRecorder::~MacroRecorder() {
  if (grab_.Grabbed()) grab_.Release();
}

// Registers this recorder as the grab's listener. On failure the message is posted rather than
// shown, and no capture state has been touched yet.
bool MacroRecorder::TakeKeyboard() {
  if (grab_.Grab(*this) == GrabResult::kGrabbed) return true;
  view_.PostMessageBox(kKeyboardGrabFailedText, kKeyboardGrabFailedCaption);
  return false;
}

MacroRecorder::StartResult MacroRecorder::StartRecording(int32_t macro_id, int delay_option,
                                                         const std::wstring& fixed_delay_text) {
  if (macro_id <= 0) return StartResult::kNoMacro;
  // The keyboard first: when it cannot be had, the page and its events stay as they were.
  if (!TakeKeyboard()) return StartResult::kGrabFailed;

  // Every capture state is reset here, only after the grab succeeded. An option other than 2 or 3
  // keeps kRecorded with delay 10, and a parsed fixed delay of 50000 is held to 31000.
  event_count_ = 0;
  limit_reached_ = false;
  delay_mode_ = DelayMode::kRecorded;
  fixed_delay_ = kDefaultFixedDelay;
  if (delay_option == 2) delay_mode_ = DelayMode::kNone;
  if (delay_option == 3) {
    delay_mode_ = DelayMode::kFixed;
    fixed_delay_ = std::clamp(ParseLeadingInt(fixed_delay_text), 0, kMaxEventDelay);
  }
  // The layout is read once per capture, so key names stay the same for the whole capture; without
  // a source the default layout is used.
  layout_ = layout_source_ ? layout_source_() : KeyboardLayout{};
  macro_id_ = macro_id;
  view_.ShowRecording(true);
  // Clearing the held keys and the last event time makes the first key of this recording a fresh
  // press with no delay before it.
  held_keys_.clear();
  events_.clear();
  view_.ClearEventList();
  last_event_time_.reset();
  mode_ = CaptureMode::kRecording;
  return StartResult::kStarted;
}

// Only a running recording stops here; while idle or capturing a key nothing is saved. Playback
// settings are written before the events, and the return value reflects the events alone.
bool MacroRecorder::StopRecording() {
  if (mode_ != CaptureMode::kRecording) return false;
  view_.ShowRecording(false);
  grab_.Release();
  SaveMacroPlayback(store_, macro_id_, ReadPlaybackControls(view_.ReadPlaybackControls()));
  const bool saved = SaveMacroEvents(store_, macro_id_, events_);
  mode_ = CaptureMode::kIdle;
  last_event_time_.reset();
  return saved;
}

// A running recording is stopped and saved first, so switching to the key field keeps its events.
// The field is cleared and shown before the grab is tried, so a failed grab still leaves it empty.
bool MacroRecorder::StartKeyCapture() {
  if (mode_ == CaptureMode::kRecording) StopRecording();
  captured_key_code_ = 0;
  captured_key_name_.clear();
  view_.ShowCapturedKey(captured_key_name_);
  mode_ = CaptureMode::kKeyField;
  layout_ = layout_source_ ? layout_source_() : KeyboardLayout{};
  held_keys_.clear();
  return TakeKeyboard();
}

void MacroRecorder::StopKeyCapture() {
  // The mode stays 10 until another capture starts; only the keyboard is given back.
  if (mode_ == CaptureMode::kKeyField) grab_.Release();
}

void MacroRecorder::EndForDialog() {
  if (mode_ == CaptureMode::kRecording) StopRecording();
  else StopKeyCapture();
}

void MacroRecorder::OnGrabbedKey(const GrabbedKey& key) {
  // Keycodes below kXKeycodeOffset are dropped. The rest, less the offset, become a hook record,
  // so grabbed keys and direct calls share OnHookKey.
  if (key.keycode < kXKeycodeOffset) return;
  OnHookKey(key.release, HookRecordFromLinuxKey(key.keycode - kXKeycodeOffset, key.release), key.time_ms);
}

void MacroRecorder::OnGrabEnded(GrabEnd) {
  // The keyboard is gone (focus moved, window hidden): what was recorded is kept.
  if (mode_ == CaptureMode::kRecording) StopRecording();
}

void MacroRecorder::OnHookKey(bool release, const HookRecord& record, uint64_t time_ms) {
  // Keys are ignored unless a capture runs and the keyboard is still grabbed; this also drops keys
  // after StopKeyCapture, where mode_ stays kKeyField.
  if (mode_ == CaptureMode::kIdle || !grab_.Grabbed()) return;
  const uint32_t virtual_key = AdjustHookedVirtualKey(record.virtual_key, record.scan_code, record.flags);
  if (virtual_key == 0) return;
  const std::wstring name = VirtualKeyName(virtual_key, layout_);

  // held_keys_ tracks the keys that are down, and a press of a key already held is auto-repeat.
  // Example: A down, A down, A up records one down and one up.
  bool repeat = false;
  if (release) {
    held_keys_.erase(virtual_key);
  } else {
    repeat = !held_keys_.insert(virtual_key).second;
  }

  // In the key field every press, repeat and release replaces the captured key, so the last key
  // seen is the one kept.
  if (mode_ == CaptureMode::kKeyField) {
    captured_key_code_ = VirtualKeyToKeyCode(virtual_key);
    captured_key_name_ = name;
    view_.ShowCapturedKey(name);
    return;
  }
  if (repeat) return;
  AddRecordedEvent({name, release ? kEventKeyUp : kEventKeyDown, static_cast<int32_t>(virtual_key), 0}, time_ms);
  // Stopping only now, with the event in the list and its delivery finished: the grab is
  // released from within its delivery, which it allows, and the message waits for the loop.
  if (limit_reached_) {
    StopRecording();
    view_.PostMessageBox(kRecordingLimitText, kRecordingLimitCaption);
  }
}

// Returns the gap since the previous recorded event, capped at kMaxEventDelay, and makes this time
// the new reference; the first event gets 0. Example: events at 1000 and 41000 ms give 31000.
int32_t MacroRecorder::ElapsedSinceLastEvent(uint64_t time_ms) {
  int32_t elapsed = 0;
  if (last_event_time_) {
    // The display's clock only moves forward; a key stamped earlier counts as no pause.
    const uint64_t last = *last_event_time_;
    elapsed = time_ms <= last ? 0 : static_cast<int32_t>(std::min<uint64_t>(time_ms - last, kMaxEventDelay));
  }
  last_event_time_ = time_ms;
  return elapsed;
}

// The gap is always measured so that last_event_time_ advances, then replaced by 0 or by the fixed
// delay. A nonzero gap goes to the previous event, since a delay follows its event; the new event
// keeps 0 until the next key arrives.
void MacroRecorder::AddRecordedEvent(MacroEventItem item, uint64_t time_ms) {
  int32_t gap = ElapsedSinceLastEvent(time_ms);
  if (delay_mode_ == DelayMode::kNone) gap = 0;
  if (delay_mode_ == DelayMode::kFixed) gap = fixed_delay_;
  if (gap != 0 && !events_.empty()) {
    events_.back().delay = gap;
    view_.SetEventDelay(events_.size() - 1, gap);
  }
  events_.push_back(item);
  view_.AppendEventItem(item);
  // Reaching the limit only sets a flag; OnHookKey stops the recording once this event is in the
  // list.
  if (++event_count_ >= kMaxRecordedEvents) limit_reached_ = true;
}

}  // namespace corvid
