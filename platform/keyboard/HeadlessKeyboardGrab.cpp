/*
 * Lets tests drive a keyboard grab by hand. Grab stores the listener and counts the call, Type
 * feeds keys to that listener, and LoseFocus ends the grab the way the display would.
 */
#include "platform/keyboard/KeyboardGrab.h"

namespace corvid {

GrabResult HeadlessKeyboardGrab::Grab(KeyboardGrabListener& listener) {
  const GrabResult result = next_result_;
  // A result set by FailNextGrab applies to this one call only.
  next_result_ = GrabResult::kGrabbed;
  if (result != GrabResult::kGrabbed) return result;
  listener_ = &listener;
  ++grabs_;
  return result;
}

void HeadlessKeyboardGrab::Release() {
  if (!listener_) return;
  listener_ = nullptr;
  ++releases_;
}

size_t HeadlessKeyboardGrab::Type(std::span<const GrabbedKey> keys) {
  size_t delivered = 0;
  for (const GrabbedKey& key : keys) {
    // Read before every key: the previous one may have ended the grab.
    if (!listener_) break;
    listener_->OnGrabbedKey(key);
    ++delivered;
  }
  return delivered;
}

void HeadlessKeyboardGrab::LoseFocus() {
  KeyboardGrabListener* listener = listener_;
  if (!listener) return;
  // The grab is released before the listener is told, so the listener sees Grabbed() as false
  // inside OnGrabEnded.
  Release();
  listener->OnGrabEnded(GrabEnd::kFocusLost);
}

}  // namespace corvid
