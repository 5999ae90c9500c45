#pragma once
// A fresh headless window system per test, the build's skins, and helpers to pump the UI
// thread and click a control of a dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tessel/framework/MControl.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/window/HeadlessBackend.h"

namespace corvid::ui::testing {

using namespace Tessel;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { backend_ = HeadlessBackend::Install(1280, 800); }
  void TearDown() override { Win::ResetWindowSystem(); }

  static int Pump() { return HeadlessBackend::PumpPending(); }
  // Pumps until `done` holds; the deadline only bounds a broken run.
  static bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // A click in the middle of a control of `dialog` (client coordinates), made once the
  // dialog's modal loop runs (a window is shown by ShowModal).
  void ClickControl(MDialog& dialog, UINT id) {
    dialog.RunOnWindowThread([this, &dialog, id] {
      MControl* control = dialog.GetControl(id);
      ASSERT_NE(control, nullptr) << id;
      const CRect r = control->GetRect();
      const int x = r.left + r.Width() / 2, y = r.top + r.Height() / 2;
      backend_->MouseMove(dialog.GetSafeHwnd(), x, y);  // the pointer comes to it first
      backend_->Click(dialog.GetSafeHwnd(), x, y);
    });
  }
  // The window manager's close, once the modal loop runs.
  void CloseFromOutside(MDialog& dialog) {
    dialog.RunOnWindowThread([this, &dialog] { backend_->CloseRequest(dialog.GetSafeHwnd()); });
  }

  HeadlessBackend* backend_ = nullptr;
};

}  // namespace corvid::ui::testing
