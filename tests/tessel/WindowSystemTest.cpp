// The window-system seam on the headless backend: messages, timers, input translation.

#include <memory>
#include <string>
#include <thread>

#include "TesselFixture.h"

namespace tessel_test {
namespace {

// Each window of LogClass reports every message here before default handling. The list is a
// function-local static, so it outlives windows and tests, and only Make clears it.
struct Log {
  static std::vector<MSG>& Messages() {
    static std::vector<MSG> messages;
    return messages;
  }
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Messages().push_back({h, m, w, l, 0, {}});
    return Win::DefWindowProcW(h, m, w, l);
  }
};

class WindowSystemTest : public HeadlessTest {
 protected:
  // The log is cleared before creation and again after Pump, so a test sees only messages that
  // arrive after its window is up. CS_DBLCLKS is what lets the double-click test get
  // WM_LBUTTONDBLCLK at all.
  HWND Make(CRect r = CRect(0, 0, 200, 100)) {
    Win::RegisterClassW(L"LogClass", &Log::Proc, CS_DBLCLKS);
    Log::Messages().clear();
    HWND h = Win::CreateWindowExW(0, L"LogClass", L"t", WS_POPUP | WS_VISIBLE, r.left, r.top, r.Width(), r.Height(),
                                  nullptr, nullptr, nullptr);
    Pump();
    Log::Messages().clear();
    return h;
  }
  // Returns the wParam of each logged message of one kind, in arrival order; for WM_TIMER that is
  // the timer id, so one tick of timer 42 gives {42}.
  std::vector<UINT> Seen(UINT kind) {
    std::vector<UINT> out;
    for (const MSG& m : Log::Messages())
      if (m.message == kind) out.push_back(static_cast<UINT>(m.wParam));
    return out;
  }
  int Count(UINT kind) { return static_cast<int>(Seen(kind).size()); }
};

// Every call on the dead handle fails without side effects: the post returns false, the send
// returns 0, a second destroy returns false, and Pump reports 0.
TEST_F(WindowSystemTest, PostingToADestroyedWindowFailsQuietly) {
  HWND h = Make();
  ASSERT_TRUE(Win::DestroyWindow(h));
  EXPECT_FALSE(Win::PostMessageW(h, WM_USER, 1, 2));
  EXPECT_EQ(Win::SendMessageW(h, WM_USER, 1, 2), 0);
  EXPECT_FALSE(Win::DestroyWindow(h));
  EXPECT_EQ(Pump(), 0);
}

TEST_F(WindowSystemTest, PostFromAnotherThreadWakesTheLoop) {
  HWND h = Make();
  // The post comes from another thread while GetMessageW blocks on this one, so the blocking wait
  // itself must be woken. The join happens after the wait returns, because joining first would not
  // test waking.
  std::thread poster([h] { Win::PostMessageW(h, WM_USER + 5, 7, 0); });
  MSG msg;
  ASSERT_EQ(Win::GetMessageW(&msg), 1);
  poster.join();
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WindowSystemTest, PostedCallsRunOnTheWindowsThreadInTheOrderTheyWerePosted) {
  HWND h = Make();
  std::vector<std::string> order;
  std::vector<std::thread::id> ranOn;
  // The worker queues two calls, one plain message and two more calls, all before join. The drain
  // loop below pushes "message" when the plain message comes out, so the expected order proves
  // calls and messages share one first-in, first-out queue.
  std::thread worker([&] {
    for (const char* step : {"disable", "reload"})
      Win::PostCall(h, [&, step] { order.push_back(step), ranOn.push_back(std::this_thread::get_id()); });
    Win::PostMessageW(h, WM_USER + 1, 0, 0);  // a plain message keeps its place among the calls
    for (const char* step : {"close wait dialog", "enable"})
      Win::PostCall(h, [&, step] { order.push_back(step), ranOn.push_back(std::this_thread::get_id()); });
  });
  worker.join();
  EXPECT_TRUE(order.empty());  // nothing runs on the poster's thread
  MSG msg;
  // Passing true removes each message as it is peeked, so the loop ends once the queue is empty.
  while (Win::PeekMessageW(&msg, nullptr, true)) {
    if (msg.message == WM_USER + 1) order.push_back("message");
    Win::DispatchMessageW(&msg);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"disable", "reload", "message", "close wait dialog", "enable"}));
  for (const auto& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  // Each logged message went through Log::Proc, so a count of 0 shows that no WM_TESSEL_CALL was
  // ever handed to the window procedure.
  EXPECT_EQ(Count(WM_TESSEL_CALL), 0);  // calls never reach the window procedure
}

TEST_F(WindowSystemTest, CallsToAWindowThatIsGoneNeverRunAndReleaseWhatTheyHold) {
  HWND h = Make();
  // use_count counts the captured copies. It is 1 here and rises by one for each queued call, so
  // it is 3 after the two posts.
  auto held = std::make_shared<int>(0);
  int ran = 0;
  ASSERT_TRUE(Win::PostCall(h, [&ran, held] { ++ran; }));
  ASSERT_TRUE(Win::PostCall(h, [&ran, held] { ++ran; }));
  EXPECT_EQ(held.use_count(), 3);
  Win::DestroyWindow(h);
  EXPECT_EQ(held.use_count(), 1);  // dropped with the window, not when the queue is next read
  // When a post is refused, the temporary lambda and its copy of held are destroyed at once, which
  // keeps the count at 1. A null callable is refused even for a live window.
  EXPECT_FALSE(Win::PostCall(h, [&ran, held] { ++ran; }));
  EXPECT_FALSE(Win::PostCall(Make(), nullptr));
  EXPECT_EQ(held.use_count(), 1);
  Pump();
  EXPECT_EQ(ran, 0);
}

TEST_F(WindowSystemTest, MovesTheToolkitMakesItselfAreReportedWithWmMove) {
  HWND h = Make(CRect(10, 20, 210, 120));
  // The window starts at (10,20). Moving to (300,400) is one move. The same position again, and a
  // resize that keeps the origin, send no WM_MOVE. Moving to (5,6) is the second, so exactly two
  // are logged.
  Win::SetWindowPos(h, nullptr, 300, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Win::SetWindowPos(h, nullptr, 300, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // not a move
  Win::MoveWindow(h, 300, 400, 250, 150, false);                               // a resize only
  Win::MoveWindow(h, 5, 6, 250, 150, false);
  std::vector<POINT> moves;
  for (const MSG& m : Log::Messages())
    if (m.message == WM_MOVE) moves.push_back({GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(CPoint(moves[0]), CPoint(300, 400));
  EXPECT_EQ(CPoint(moves[1]), CPoint(5, 6));
}

TEST_F(WindowSystemTest, ATopmostWindowStaysAboveWindowsRaisedAfterIt) {
  HWND kept = Make(CRect(0, 0, 200, 100));
  ASSERT_TRUE(Win::SetWindowPos(kept, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE));
  EXPECT_TRUE(Win::IsTopmost(kept));
  HWND later = Make(CRect(50, 50, 250, 150));
  Win::SetForegroundWindow(later);
  // The back of the bottom-up list is the top window. A topmost window stays there even after a
  // later window is brought to the foreground. Once HWND_NOTOPMOST clears the flag, raising the
  // later window puts it on top.
  EXPECT_EQ(Win::VisibleWindowsBottomUp().back(), kept);
  Win::SetWindowPos(kept, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  Win::SetForegroundWindow(later);
  EXPECT_FALSE(Win::IsTopmost(kept));
  EXPECT_EQ(Win::VisibleWindowsBottomUp().back(), later);
}

TEST_F(WindowSystemTest, WindowTimersFollowTheManualClock) {
  HWND h = Make();
  // With auto-advance off, only RunFor moves the clock. For a 100 ms timer, 99 ms gives no tick
  // and 100 ms gives the first. Another 200 ms (t=300) makes 3 in all, and after KillTimer another
  // 500 ms adds none.
  backend->SetAutoAdvance(false);
  Win::SetTimer(h, 42, 100, nullptr);
  backend->RunFor(99);
  EXPECT_EQ(Count(WM_TIMER), 0);
  backend->RunFor(1);
  EXPECT_EQ(Seen(WM_TIMER), std::vector<UINT>{42});
  backend->RunFor(200);
  EXPECT_EQ(Count(WM_TIMER), 3);
  Win::KillTimer(h, 42);
  backend->RunFor(500);
  EXPECT_EQ(Count(WM_TIMER), 3);
}

TEST_F(WindowSystemTest, DoubleClicksComeFromTheToolkitsOwnTiming) {
  HWND h = Make();
  // Presses at t=0 (10,10) and t=100 (11,11) are a pair, so the second becomes WM_LBUTTONDBLCLK.
  // The press at t=200 follows a completed pair and is a plain down. The press at t=800 is 600 ms
  // after the last, so it is plain too. Only down and double-click messages are kept for the
  // comparison.
  backend->Click(h, 10, 10);
  backend->AdvanceClock(100);
  backend->Click(h, 11, 11);  // within 500 ms and 2 pixels
  backend->AdvanceClock(100);
  backend->Click(h, 11, 11);  // a third press starts over
  backend->AdvanceClock(600);
  backend->Click(h, 11, 11);  // too late
  Pump();
  std::vector<UINT> order;
  for (const MSG& m : Log::Messages())
    if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(WindowSystemTest, CaptureKeepsMouseMessagesOutsideTheWindow) {
  HWND h = Make();
  // The press lands inside the 200x100 window before capture is taken. The move and release at
  // (500,-20) lie outside it, yet the release still reaches h. GET_Y_LPARAM keeps the sign, so the
  // negative y survives.
  backend->MouseDown(h, 10, 10);
  Win::SetCapture(h);
  backend->MouseMove(h, 500, -20);
  backend->MouseUp(h, 500, -20);
  Pump();
  ASSERT_EQ(Count(WM_LBUTTONUP), 1);
  const MSG& up = Log::Messages().back();
  EXPECT_EQ(GET_X_LPARAM(up.lParam), 500);
  EXPECT_EQ(GET_Y_LPARAM(up.lParam), -20);
}

TEST_F(WindowSystemTest, LeaveAndHoverAreReportedOnceWhenTracked) {
  HWND h = Make();
  // The pointer is moved inside first, so tracking starts with it over the window. With a 400 ms
  // hover time, 399 ms gives no hover and 401 ms gives one. Two moves outside still produce only
  // one WM_MOUSELEAVE.
  backend->MouseMove(h, 5, 5);
  Pump();
  ASSERT_TRUE(Win::TrackMouseEvent(TME_LEAVE | TME_HOVER, h, 400));
  backend->SetAutoAdvance(false);
  backend->RunFor(399);
  EXPECT_EQ(Count(WM_MOUSEHOVER), 0);
  backend->RunFor(2);
  EXPECT_EQ(Count(WM_MOUSEHOVER), 1);
  backend->MouseMove(h, 300, 300);  // off the window
  backend->MouseMove(h, 301, 301);
  Pump();
  EXPECT_EQ(Count(WM_MOUSELEAVE), 1);
}

TEST_F(WindowSystemTest, WheelTravelsInWholeNotches) {
  HWND h = Make();
  // -240 is two notches of 120. It arrives as a single message that carries the whole delta.
  backend->Wheel(h, 10, 10, -240);
  Pump();
  ASSERT_EQ(Count(WM_MOUSEWHEEL), 1);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Log::Messages().back().wParam), -240);
}

TEST_F(WindowSystemTest, PaintComesAfterPostedMessagesAndPresentsPixels) {
  HWND h = Make();
  // Make cleared the log, so index 0 and 1 are the first messages after creation. The message was
  // posted before the invalidation, and it still comes before WM_PAINT.
  Win::PostMessageW(h, WM_USER, 0, 0);
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  ASSERT_GE(Log::Messages().size(), 2u);
  EXPECT_EQ(Log::Messages()[0].message, WM_USER);
  EXPECT_EQ(Log::Messages()[1].message, WM_PAINT);
  const uint32_t red = 0xFFFF0000;
  std::vector<uint32_t> pixels(200 * 100, red);
  // The stride is 200 pixels and the buffer covers the whole 200x100 client area, so the
  // bottom-right pixel (199,99) must show the buffer's colour.
  Win::PresentBuffer(h, pixels.data(), 200, 200, 100, RECT{0, 0, 200, 100}, false);
  EXPECT_EQ(backend->Pixel(h, 199, 99), red);
}

TEST_F(WindowSystemTest, ClosingDestroysOwnedWindowsFirst) {
  HWND owner = Make();
  // The owner is passed as the parent handle. After WM_CLOSE reaches the owner, the test checks
  // that both windows are gone.
  HWND popup = Win::CreateWindowExW(WS_EX_TOOLWINDOW, L"LogClass", L"p", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr);
  ASSERT_TRUE(popup);
  Win::SendMessageW(owner, WM_CLOSE, 0, 0);
  EXPECT_FALSE(Win::IsWindow(popup));
  EXPECT_FALSE(Win::IsWindow(owner));
}

}  // namespace
}  // namespace tessel_test
