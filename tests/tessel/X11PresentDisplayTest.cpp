// The X11 backend's present on a private Xvfb: what lands on the server is the buffer,
// row for row, however the copy is cut up on the way.

#include <cstdlib>

#include "GalleryXvfb.h"
#include "tessel/window/WindowSystem.h"
#include "tessel/window/X11Backend.h"

namespace tessel_test {
namespace {

using namespace Tessel;

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return Win::DefWindowProcW(h, m, w, l); }

// A colour that differs from its neighbours in every row and column, with the alpha byte
// left 0: an opaque present must still show it opaque.
uint32_t Pattern(int x, int y, uint32_t salt) {
  return ((static_cast<uint32_t>(y) * 37u + salt) & 0xFFu) << 16 | ((static_cast<uint32_t>(y) >> 3) & 0xFFu) << 8 |
         ((static_cast<uint32_t>(x) * 5u + salt) & 0xFFu);
}

class X11PresentTest : public GalleryOnXvfbTest {
 protected:
  void SetUp() override {
    GalleryOnXvfbTest::SetUp();
    if (IsSkipped()) return;
    const char* old = std::getenv("DISPLAY");
    oldDisplay_ = old ? old : "";
    hadDisplay_ = old != nullptr;
    setenv("DISPLAY", display_.c_str(), 1);
    auto x11 = X11Backend::Open();
    ASSERT_TRUE(x11) << "cannot open " << display_;
    Win::SetBackend(std::move(x11));
  }
  void TearDown() override {
    Win::ResetWindowSystem();
    if (hadDisplay_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else unsetenv("DISPLAY");
    std::remove(TempPath("present.png").c_str());
    GalleryOnXvfbTest::TearDown();
  }
  void PumpFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
      while (Win::PeekMessageW(&msg, nullptr, true)) Win::DispatchMessageW(&msg);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The rows of the window's picture on the server that differ from `expected`.
  int MismatchedRows(const std::string& id, const std::vector<uint32_t>& expected, int width, int height) {
    const std::string shot = TempPath("present.png");
    int bad = height;
    WaitFor([&] {
      RunOn(display_, "import -window " + id + " " + shot);
      Png png(shot);
      if (png.Width() != width || png.Height() != height) return false;
      bad = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (png.Rgb(x, y) != (expected[static_cast<size_t>(y) * width + x] & 0xFFFFFF)) {
            ++bad;
            break;
          }
      return bad == 0;
    });
    return bad;
  }

  std::string oldDisplay_;
  bool hadDisplay_ = false;
};

TEST_F(X11PresentTest, AWindowSizedPresentAndAnOffsetPartLandRowForRow) {
  constexpr int kW = 1200, kH = 720;
  ASSERT_TRUE(Win::RegisterClassW(L"PresentClass", &PlainProc, 0));
  HWND h = Win::CreateWindowExW(0, L"PresentClass", L"present test", WS_POPUP | WS_VISIBLE, 20, 30, kW, kH, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(h);
  ASSERT_TRUE(Shown("present test"));
  PumpFor(100);
  const std::string id = FindWindow("present test");
  ASSERT_FALSE(id.empty());

  // The whole window, many times the backend's copy band.
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) pixels[static_cast<size_t>(y) * kW + x] = Pattern(x, y, 0);
  Win::PresentBuffer(h, pixels.data(), kW, kW, kH, RECT{0, 0, kW, kH}, false);
  EXPECT_EQ(MismatchedRows(id, pixels, kW, kH), 0);

  // A part at an odd offset, taller than a band, from a buffer whose stride is wider than
  // the window: only the part changes, each row from its own place.
  constexpr int kStride = kW + 24;
  std::vector<uint32_t> wider(static_cast<size_t>(kStride) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kStride; ++x) wider[static_cast<size_t>(y) * kStride + x] = Pattern(x, y, 91);
  const RECT part{101, 37, 1099, 703};
  Win::PresentBuffer(h, wider.data(), kStride, kW, kH, part, false);
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      pixels[static_cast<size_t>(y) * kW + x] = wider[static_cast<size_t>(y) * kStride + x];
  EXPECT_EQ(MismatchedRows(id, pixels, kW, kH), 0);
}

}  // namespace
}  // namespace tessel_test
