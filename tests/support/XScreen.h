#pragma once
// What the display tests read and do on an X display from outside, as a user's tools would:
// xdotool commands, window lookups by title, window geometry, and screenshots read back as
// PNG pictures (cairo).

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace corvid::testing {

// Runs a short command with DISPLAY set and answers its standard output (errors left out).
inline std::string RunOn(const std::string& display, const std::string& command) {
  const std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(full.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// The ids of the windows whose title matches `title` (an xdotool regular expression).
inline std::vector<std::string> WindowIds(const std::string& display, const std::string& title,
                                          bool visible_only = true) {
  std::stringstream lines(
      RunOn(display, std::string("xdotool search ") + (visible_only ? "--onlyvisible " : "") + "--name '" + title + "'"));
  std::vector<std::string> ids;
  for (std::string id; std::getline(lines, id);)
    if (!id.empty()) ids.push_back(id);
  return ids;
}

struct WindowGeometry {
  int x = -1, y = -1, width = 0, height = 0;
  bool Known() const { return width > 0; }
};

inline WindowGeometry GeometryOf(const std::string& display, const std::string& id) {
  const std::string text = RunOn(display, "xdotool getwindowgeometry " + id);
  std::smatch m;
  WindowGeometry g;
  if (std::regex_search(text, m, std::regex(R"(Position: (-?\d+),(-?\d+))"))) g.x = std::stoi(m[1]), g.y = std::stoi(m[2]);
  if (std::regex_search(text, m, std::regex(R"(Geometry: (\d+)x(\d+))")))
    g.width = std::stoi(m[1]), g.height = std::stoi(m[2]);
  return g;
}

// The first visible window titled `title` with its place on the screen; nothing while none shows.
inline std::optional<WindowGeometry> ShownWindow(const std::string& display, const std::string& title) {
  const auto ids = WindowIds(display, title);
  if (ids.empty()) return std::nullopt;
  const WindowGeometry g = GeometryOf(display, ids[0]);
  if (!g.Known()) return std::nullopt;
  return g;
}

// A left click at a point of the screen.
inline void ClickAt(const std::string& display, int x, int y) {
  RunOn(display, "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// A PNG file as pixels; `surface` stays null when the file cannot be read.
struct Png {
  cairo_surface_t* surface = nullptr;
  explicit Png(const std::string& path) {
    surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      surface = nullptr;
    }
  }
  ~Png() {
    if (surface) cairo_surface_destroy(surface);
  }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  int Width() const { return surface ? cairo_image_surface_get_width(surface) : 0; }
  int Height() const { return surface ? cairo_image_surface_get_height(surface) : 0; }
  // 0xRRGGBB; the pictures compared here are opaque where they are sampled.
  uint32_t Rgb(int x, int y) const { return Argb(x, y) & 0xFFFFFF; }
  uint32_t Argb(int x, int y) const {
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
  // How many pixels of a rectangle (every second one each way) differ from the same ones of
  // another picture.
  int Differences(const Png& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) n += Rgb(x, y) != other.Rgb(x, y);
    return n;
  }
};

// Whether two colours differ by at most `tolerance` in each channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

}  // namespace corvid::testing
