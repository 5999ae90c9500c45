// tessel-gallery: a skinned dialog for looking at the toolkit on a display.
//
//   tessel-gallery [--screenshot FILE] [--exit-after MS] [--page N] [--headless]
//
// --screenshot writes the first painted frame (from the back buffer) as a PNG and exits;
// with --headless (or no display) it needs no X server at all.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tessel/window/HeadlessBackend.h"
#include "tessel/framework/Manager.h"
#include "tessel/gallery/GalleryDialog.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: tessel-gallery [--screenshot FILE] [--exit-after MS] [--page N] [--headless]\n");
  return 2;
}

}  // namespace

// Read by ThreadSanitizer builds only. Pango matches fonts on a worker thread and hands the
// result over with glib's futex-based locks, which an uninstrumented glib hides from the race
// detector; what it then reports inside the font stack is that hand-over, not a race.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libpangoft2-1.0.so\n"
         "race:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  using namespace Tessel;
  // The user's character set, so that an input method (Chinese names) will talk to the edit
  // window.
  std::setlocale(LC_CTYPE, "");
  Gallery::GalleryDialog::Options options;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) {
      options.screenshot = argv[++i];
    } else if (arg == "--exit-after" && i + 1 < argc) {
      char* end = nullptr;
      const unsigned long ms = std::strtoul(argv[++i], &end, 10);
      if (!end || *end) return Usage();
      options.exitAfterMs = static_cast<unsigned>(ms);
    } else if (arg == "--page" && i + 1 < argc) {
      options.page = std::atoi(argv[++i]);
    } else if (arg == "--headless") {
      headless = true;
    } else {
      return Usage();
    }
  }
  if (headless) Win::SetBackend(std::make_unique<HeadlessBackend>());
  Manager::InitGdiplus();
  const bool wantShot = !options.screenshot.empty();
  int status = 0;
  {
    Gallery::GalleryDialog gallery(options);
    if (!gallery.Create(nullptr, L"Tessel gallery", WS_POPUP | WS_MINIMIZEBOX, 0, CRect(0, 0, 1200, 720))) {
      std::fprintf(stderr, "tessel-gallery: cannot create the window\n");
      return 1;
    }
    gallery.SetIcon(Manager::GetSkinFolder() + L"Corvid.png");
    gallery.CenterWindow();
    gallery.ShowModal(SW_SHOW);
    if (wantShot && !gallery.ScreenshotWritten()) status = 1;
  }
  Manager::UnInitGdiplus();
  return status;
}
