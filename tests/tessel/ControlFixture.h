#pragma once
// Shared pieces of the control tests: a skin folder per test with strips whose frames are
// solid colours (so a pixel tells which frame is on screen), and a dialog to hold controls.

#include <cairo.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

#include "TesselFixture.h"
#include "support/TempDir.h"

namespace tessel_test {

// Frame colours of the test strips: normal, hover, pressed, disabled, then the checked
// half of eight-frame strips.
inline constexpr uint32_t kFrameColours[] = {0xFF200000, 0xFF002000, 0xFF000020, 0xFF202020,
                                             0xFFC00000, 0xFF00C000, 0xFF0000C0, 0xFFC0C0C0};

class SkinTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Manager::SetAppFolder(CString(dir.path().wstring()) + L"/");
    skins = dir.path() / "skins" / "theme1";
    std::filesystem::create_directories(skins);
  }

  // A strip of `frames` solid frames of w x h, side by side (or stacked with `down`).
  void WriteStrip(const std::string& name, int frames, int w, int h, bool down = false) {
    std::vector<uint32_t> colours(kFrameColours, kFrameColours + std::min(frames, 8));
    WriteFrames(name, colours, w, h, down);
  }
  void WriteFrames(const std::string& name, const std::vector<uint32_t>& colours, int w, int h, bool down = false) {
    const std::filesystem::path file = skins / name;
    std::filesystem::create_directories(file.parent_path());
    const int n = static_cast<int>(colours.size());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, down ? w : w * n, down ? h * n : h);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < n; ++i) {
      const uint32_t c = colours[i];
      cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                            (c >> 24) / 255.0);
      cairo_rectangle(cr, down ? 0 : i * w, down ? i * h : 0, w, h);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
  }

  void Repaint(HWND h) {
    Win::InvalidateRect(h, nullptr, false);
    Pump();
  }
  // The RGB of a screen pixel (alpha dropped).
  uint32_t Rgb(HWND h, int x, int y) const { return backend->Pixel(h, x, y) & 0xFFFFFF; }

  // The notifications one control sent, in order.
  static std::vector<Note> From(const RecordingDialog& dialog, UINT id) {
    std::vector<Note> out;
    for (const Note& n : dialog.notes)
      if (n.id == id) out.push_back(n);
    return out;
  }

  corvid::testing::TempDir dir;
  std::filesystem::path skins;
};

inline bool operator==(const Note& a, const Note& b) {
  return a.id == b.id && a.code == b.code && a.wParam == b.wParam && a.lParam == b.lParam;
}

inline std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.id << ", " << n.code << ", " << n.wParam << ", " << n.lParam << "}";
}

}  // namespace tessel_test
