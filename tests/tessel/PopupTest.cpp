// Popups (tool windows: drop-down lists, menus, tips windows): shown active they get the
// keyboard, and they lose activation - which is how they close - when the user presses
// outside them, activates another window or presses Escape.

#include "TesselFixture.h"

namespace tessel_test {
namespace {

// A drop-down that closes itself when it loses activation, as the combo list and menus do.
class DropDown : public RecordingDialog {
 public:
  // Records each activation change and closes on deactivation, so a popup that loses activation is
  // also destroyed; the tests check both.
  int OnNcActivate(int active) override {
    activations.push_back(active);
    if (!active) DoClose();
    return 0;
  }
  std::vector<int> activations;
};

class Owner : public RecordingDialog {
 public:
  // Only records, so a test can see when the owner lost activation and when it got it back.
  int OnNcActivate(int active) override {
    activations.push_back(active);
    return 0;
  }
  std::vector<int> activations;
};

class PopupTest : public HeadlessTest {
 protected:
  // The owner at (100, 100) 400 x 300; a popup below its field at (120, 160) 200 x 100.
  void OpenBoth(int show = SW_SHOW) {
    ownerWnd = Open(owner);
    ASSERT_EQ(Win::GetActiveWindow(), ownerWnd);
    // Clears the owner's activation from opening, so its list starts with what the popup causes.
    owner.activations.clear();
    popupWnd = popup.Create(ownerWnd, L"ComboWnd", WS_POPUP, WS_EX_TOOLWINDOW, CRect(120, 160, 320, 260));
    ASSERT_TRUE(popupWnd);
    // The show argument decides activation: SW_SHOW activates the popup, while SW_SHOWNA leaves
    // the owner active.
    popup.ShowWindow(show);
    Pump();
  }
  Owner owner;
  DropDown popup;
  HWND ownerWnd = nullptr, popupWnd = nullptr;
};

TEST_F(PopupTest, AShownPopupIsActiveAndGetsTheKeyboard) {
  OpenBoth();
  ProbeControl* inPopup = AddProbe(popup, 1, CRect(0, 0, 200, 100));
  ProbeControl* inOwner = AddProbe(owner, 1, CRect(0, 0, 400, 300));
  EXPECT_EQ(Win::GetActiveWindow(), popupWnd);
  // Showing the popup deactivated the owner once and activated the popup once.
  EXPECT_EQ(owner.activations, std::vector<int>{0});
  EXPECT_EQ(popup.activations, std::vector<int>{1});
  // An active popup holds the backend's popup grab; an inactive one does not, as the next test
  // shows.
  EXPECT_EQ(backend->PopupGrab(), popupWnd);
  backend->KeyDown(VK_DOWN);
  Pump();
  EXPECT_EQ(inPopup->keys, std::vector<UINT>{VK_DOWN});
  // The owner's probe covers its whole client area and still gets no key.
  EXPECT_TRUE(inOwner->keys.empty());
  // Pressing inside it keeps it.
  backend->MouseMove(popupWnd, 20, 20);
  backend->Click(popupWnd, 20, 20);
  Pump();
  EXPECT_EQ(Win::GetActiveWindow(), popupWnd);
  EXPECT_EQ(inPopup->downs.size(), 1u);
}

TEST_F(PopupTest, APopupShownWithoutActivationStaysInactive) {
  OpenBoth(SW_SHOWNA);
  EXPECT_EQ(Win::GetActiveWindow(), ownerWnd);
  EXPECT_TRUE(popup.activations.empty());
  EXPECT_EQ(backend->PopupGrab(), nullptr);
}

TEST_F(PopupTest, APopupLosesActivationAndClosesOnEachWayOut) {
  enum Way { kPressOnOwner, kPressOutsideEveryWindow, kEscape, kAnotherWindow };
  const struct {
    Way way;
    const char* what;
    bool ownerActiveAfter;
  } cases[] = {{kPressOnOwner, "a press on the owner", true},
               {kPressOutsideEveryWindow, "a press outside every window", true},
               {kEscape, "Escape", true},
               {kAnotherWindow, "another window activated", false}};
  for (const auto& c : cases) {
    // Each case builds a fresh other window, owner and popup, so what closes in one case leaves
    // nothing behind for the next. The other window is opened first so kAnotherWindow has a window
    // to bring up.
    RecordingDialog other;
    Open(other, CRect(900, 100, 1000, 200));
    Owner owner;
    DropDown popup;
    HWND ownerWnd = Open(owner);
    ProbeControl* inOwner = AddProbe(owner, 1, CRect(0, 0, 400, 300));
    // With WS_VISIBLE the popup is shown and activated without a ShowWindow call, as the ASSERT
    // below checks.
    HWND popupWnd = popup.Create(ownerWnd, L"ComboWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW,
                                 CRect(120, 160, 320, 260));
    Pump();
    ASSERT_EQ(Win::GetActiveWindow(), popupWnd) << c.what;
    switch (c.way) {
      case kPressOnOwner:
        backend->MouseMove(ownerWnd, 300, 250);
        backend->Click(ownerWnd, 300, 250);
        break;
      case kPressOutsideEveryWindow:
        // -50,-50 relative to the owner lies outside the popup, the owner and the other window at
        // 900,100.
        backend->MouseDown(ownerWnd, -50, -50);
        backend->MouseUp(ownerWnd, -50, -50);
        break;
      case kEscape:
        backend->KeyDown(VK_ESCAPE);
        backend->KeyUp(VK_ESCAPE);
        break;
      case kAnotherWindow:
        other.BringToTop();
        break;
    }
    Pump();
    // Every way out gives exactly one activation and one deactivation, and the deactivation
    // destroys the window and releases the grab.
    EXPECT_EQ(popup.activations, (std::vector<int>{1, 0})) << c.what;
    EXPECT_FALSE(Win::IsWindow(popupWnd)) << c.what;
    EXPECT_EQ(backend->PopupGrab(), nullptr) << c.what;
    // Activation returns to the owner in every case except when another window took it.
    EXPECT_EQ(Win::GetActiveWindow() == ownerWnd, c.ownerActiveAfter) << c.what;
    EXPECT_TRUE(std::find(inOwner->keys.begin(), inOwner->keys.end(), UINT{VK_ESCAPE}) == inOwner->keys.end())
        << c.what << ": the Escape that closed the popup is not the owner's";
    if (c.way == kPressOnOwner) {
      EXPECT_EQ(inOwner->downs.size(), 1u) << "the press itself still reaches the owner";
    }
  }
}

TEST_F(PopupTest, AnActivePopupThatGoesAwayGivesActivationBackToItsOwner) {
  OpenBoth();
  popup.DestroyWindow();
  Pump();
  EXPECT_EQ(Win::GetActiveWindow(), ownerWnd);
  // The owner lost activation when the popup appeared and got it back when the popup was
  // destroyed.
  EXPECT_EQ(owner.activations, (std::vector<int>{0, 1}));
  EXPECT_EQ(backend->PopupGrab(), nullptr);
}

TEST_F(PopupTest, TooltipsAndBalloonsNeverTakeActivation) {
  ownerWnd = Open(owner);
  owner.activations.clear();
  ProbeControl* probe = AddProbe(owner, 1, CRect(10, 10, 110, 50));
  probe->SetTooltip(L"tip");
  backend->MouseMove(ownerWnd, 20, 20);
  Pump();
  ASSERT_TRUE(owner.GetPaintManager().IsTooltipShown());
  // Returns 1 on success, so the tooltip and the balloon are both up before activation is checked.
  ASSERT_EQ(owner.SetAirBladderMsg(L"balloon", POINT{300, 300}, AIRBLADDER_TYPE_STAY), 1);
  Pump();
  EXPECT_EQ(Win::GetActiveWindow(), ownerWnd);
  // Not even a click on them.
  backend->Click(owner.GetPaintManager().GetToolTipWnd(), 2, 2);
  Pump();
  EXPECT_EQ(Win::GetActiveWindow(), ownerWnd);
  EXPECT_TRUE(owner.activations.empty());
}

}  // namespace
}  // namespace tessel_test
