/*
 * Provides the shared pieces of the headless toolkit tests. HeadlessTest installs a fresh
 * HeadlessBackend in SetUp and resets the window system in TearDown, so no window state carries
 * from one test to the next; Open creates a dialog and pumps the pending messages so it is ready
 * when it returns. RecordingDialog keeps each notification as a Note in arrival order and counts
 * InitUI calls, and tests compare those lists. ProbeControl logs every input that reaches it and
 * draws one solid colour per state, and the Add helpers put probes or panels into a dialog's paint
 * manager or into a container.
 */
#pragma once
// Shared pieces of the toolkit tests: a fresh headless window system per test, a dialog
// that records its notifications, and a control that records what reaches it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessel/window/HeadlessBackend.h"
#include "tessel/controls/MControlFont.h"
#include "tessel/controls/MPanel.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"

namespace tessel_test {

using namespace Tessel;

// Tests build expected notes by brace initialisation, so the field order id, code, wParam, lParam
// must match the OnMessage arguments.
struct Note {
  UINT id, code, wParam;
  LONG lParam;
};

class RecordingDialog : public MDialog {
 public:
  // Logs every notification, whatever the sender, and answers 0.
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override {
    notes.push_back({id, code, wParam, lParam});
    return 0;
  }
  // initClient keeps the rect of the last call and initCount counts the calls.
  void InitUI(CRect client) override {
    initClient = client;
    ++initCount;
  }
  std::vector<Note> notes;
  CRect initClient;
  int initCount = 0;
};

// A control that draws a solid colour per state and logs its input.
class ProbeControl : public MControlFont {
 public:
  ProbeControl(MObject* parent, UINT id, CRect rect) : MControlFont(parent, id, rect) {}
  void DrawControl(HDC& dc, CRect) override {
    ++draws;
    // The probe's state picks which of the four cached slices is shown; the callback fills slice i
    // with colour i, and renders counts callback runs while draws counts DrawControl calls, so a
    // test can tell a cached draw from a fresh one.
    DrawFromCache(dc, 4, state, [&](HDC& cache, const CRect& slice, int i) {
      ++renders;
      static const uint32_t kColours[] = {0xFF202020, 0xFF10A8FD, 0xFFFFE100, 0xFF808080};
      // Each colour is split into its red, green and blue bytes and scaled to 0..1; the top byte
      // is ignored and alpha is always 1.
      cairo_set_source_rgba(cache, ((kColours[i] >> 16) & 0xFF) / 255.0, ((kColours[i] >> 8) & 0xFF) / 255.0,
                            (kColours[i] & 0xFF) / 255.0, 1);
      cairo_rectangle(cache, slice.left, slice.top, slice.Width(), slice.Height());
      cairo_fill(cache);
    });
  }
  int OnControlMouseMove(UINT, CPoint pt) override {
    moves.push_back(pt);
    const int s = m_rect.PtInRect(pt) ? 1 : 0;
    // While pressed (state 2) a move never changes the state; otherwise the state is 1 inside the
    // rect and 0 outside, and a redraw is asked for only when it changes.
    if (state != 2 && s != state) state = s, UpdateControl(0);
    return 1;
  }
  int OnControlLButtonDown(UINT, CPoint pt) override {
    downs.push_back(pt);
    state = 2;
    // Every press sends code 1; acceptPress decides whether the press is claimed.
    SendMessageW(1);
    return acceptPress;
  }
  int OnControlLButtonUp(UINT, CPoint pt) override {
    ups.push_back(pt);
    state = m_rect.PtInRect(pt) ? 1 : 0;
    // Code 2 is sent only for a release inside the rect, so a release after dragging out reports
    // nothing.
    if (m_rect.PtInRect(pt)) SendMessageW(2);
    return 1;
  }
  int OnControlScroll(int, UINT down, CPoint) override {
    scrolls.push_back(down);
    return acceptScroll;
  }
  int OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override {
    keys.push_back(vk);
    modifiers.push_back(modifier);
    // A key counts as handled if the base control handled it or acceptKeys is set.
    return MControlFont::OnControlKeyDown(vk, repeat, modifier) || acceptKeys;
  }
  int OnControlTimer() override {
    ++timerCalls;
    return 1;
  }
  // Keeps the new focus and its history; answering 0 leaves the rest to the caller.
  int SetControlFocus(int focus) override {
    m_focused = focus;
    focusChanges.push_back(focus);
    return 0;
  }

  int state = 0;
  int draws = 0, renders = 0, timerCalls = 0;
  // Tests set these to 0 or 1 to make the probe decline or claim scrolls, keys and presses.
  int acceptScroll = 1, acceptKeys = 0, acceptPress = 1;
  std::vector<CPoint> moves, downs, ups;
  std::vector<UINT> scrolls, keys, modifiers;
  std::vector<int> focusChanges;
};

inline MPanel* AddPanel(MDialog& dialog, UINT id, CRect rect) {
  return static_cast<MPanel*>(dialog.GetPaintManager().AppendControl(1, std::make_unique<MPanel>(&dialog, id, rect)));
}

// A control child of `container` (a probe unless told otherwise).
template <class T = ProbeControl>
T* AddChild(MControl* container, UINT id, CRect rect) {
  return static_cast<T*>(container->AppendChild(1, std::make_unique<T>(container, id, rect)));
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = HeadlessBackend::Install();
    Manager::SetAppFolder(L"");
  }
  // Resetting here keeps windows and hooks from one test out of the next.
  void TearDown() override { Win::ResetWindowSystem(); }

  // A 400 x 300 dialog at (100, 100), shown and active.
  HWND Open(MDialog& dialog, CRect rect = CRect(100, 100, 500, 400)) {
    HWND hwnd = dialog.Create(nullptr, L"test", WS_POPUP | WS_VISIBLE, 0, rect);
    HeadlessBackend::PumpPending();
    return hwnd;
  }
  ProbeControl* AddProbe(MDialog& dialog, UINT id, CRect rect) {
    return static_cast<ProbeControl*>(
        dialog.GetPaintManager().AppendControl(1, std::make_unique<ProbeControl>(&dialog, id, rect)));
  }
  int Pump() { return HeadlessBackend::PumpPending(); }

  HeadlessBackend* backend = nullptr;
};

}  // namespace tessel_test
