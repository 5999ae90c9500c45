/*
 * Turns an icon file into the straight-alpha pixels a tray backend takes, and ties one tray icon
 * to the window's hooks. Add builds a TrayIconSetup whose menu and event callbacks each hold a
 * shared reference to the hooks. It hands the setup to the factory, or to a headless tray, and
 * shows the result. Events from the tray's thread pass through hooks.post, so show_window, command
 * and context_menu run on the window's thread.
 */
#include "ui/TrayLink.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "tessel/render/Image.h"

namespace corvid::ui {

namespace {

// Panels show tray icons at 16 to 48 pixels (twice that on dense screens); a larger picture
// is scaled down once here rather than kept, per tray backend, at its full size.
constexpr int kLargestTrayIcon = 64;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// `source` drawn at no more than kLargestTrayIcon pixels a side, in its proportions.
SurfacePtr ScaledForTray(cairo_surface_t* source) {
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  const double scale = std::min(1.0, double(kLargestTrayIcon) / std::max(width, height));
  // Rounds to the nearest pixel and keeps each side at least 1. For example, 256 x 128 scales by
  // 0.25 to 64 x 32, and 1000 x 5 gives 64 x 1 rather than 64 x 0.
  const int to_width = std::max(1, int(width * scale + 0.5)), to_height = std::max(1, int(height * scale + 0.5));
  SurfacePtr scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, to_width, to_height));
  cairo_t* cr = cairo_create(scaled.get());
  // Separate x and y factors map the source exactly onto the rounded target size.
  cairo_scale(cr, double(to_width) / width, double(to_height) / height);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(scaled.get());
  return scaled;
}

}  // namespace

TrayImage TrayImageFromFile(const std::wstring& path) {
  TrayImage image;
  const auto decoded = Tessel::Image::FromFile(path.c_str());
  if (!decoded) return image;
  cairo_surface_t* original = decoded->Surface();
  cairo_surface_flush(original);
  // Only ARGB32 pixels are read below, so any other decoded format yields an empty image.
  if (cairo_image_surface_get_format(original) != CAIRO_FORMAT_ARGB32) return image;
  const SurfacePtr scaled = ScaledForTray(original);
  cairo_surface_t* surface = scaled.get();
  // A failed cairo_image_surface_create gives a surface in an error state rather than null, so the
  // status check is what catches it.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return image;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.argb.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rows are addressed by stride, which may be wider than width times four bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Cairo keeps premultiplied alpha; hosts want it straight.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a == 0) {
        image.argb.push_back(0);
        continue;
      }
      // Undoes premultiplication with rounding, capped at 255. With alpha 128, a stored channel of
      // 64 becomes (64*255 + 64) / 128 = 128.
      const auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      image.argb.push_back(a << 24 | straight((p >> 16) & 0xFF) << 16 | straight((p >> 8) & 0xFF) << 8 |
                           straight(p & 0xFF));
    }
  }
  return image;
}

void TrayLink::Add(const TrayFactory& factory, const std::wstring& tooltip, const std::wstring& icon_file,
                   TrayLinkHooks hooks) {
  // Removing first ends any earlier tray before the hooks are replaced, so a repeated Add leaves a
  // single icon.
  Remove();
  hooks_ = std::make_shared<TrayLinkHooks>(std::move(hooks));
  TrayIconSetup setup;
  setup.id = kTrayIconName;
  setup.icon_name = kTrayIconName;
  setup.tooltip = TrayTooltip(tooltip);
  setup.image = TrayImageFromFile(icon_file);
  // The tray's thread holds its own reference: the hooks outlive any call still running.
  std::shared_ptr<TrayLinkHooks> shared = hooks_;
  setup.menu = [shared] {
    return std::vector<TrayMenuItem>{{kTrayCloseBehaviour, shared->text(kTrayCloseBehaviourText)},
                                     {kTrayExit, shared->text(kTrayExitText)}};
  };
  setup.on_event = [shared](const TrayEvent& event) {
    // The event is copied into the posted call, which keeps its own hook reference until it runs
    // on the window's thread.
    shared->post([shared, event] {
      switch (event.kind) {
        case TrayEventKind::kActivate:
          if (shared->show_window) shared->show_window();
          break;
        case TrayEventKind::kMenuCommand:
          if (shared->command) shared->command(event.command);
          break;
        case TrayEventKind::kContextMenu:
          if (shared->context_menu) shared->context_menu(event.x, event.y);
          break;
        case TrayEventKind::kHostChanged:
          break;
      }
    });
  };
  // With no factory a headless tray is used. A factory that returns null leaves no tray, so
  // nothing is shown and HostPresent answers false.
  tray_ = factory ? factory(std::move(setup)) : std::make_unique<HeadlessTray>(std::move(setup));
  if (tray_) tray_->Show();
}

void TrayLink::Remove() {
  if (!tray_) return;
  tray_->Remove();
  tray_.reset();  // ends the tray's thread: no event is delivered after this
}

}  // namespace corvid::ui
