// The shipped layout's buttons laid out by the mouse picture control: every call-out is
// placed, its dot lies on the mouse the skin generator draws and its label on the picture,
// and no two labels overlap.

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/DeviceLayout.h"
#include "platform/Text.h"
#include "tessel/widgets/MouseCtrl.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the window and keeps only what the loader reports about call-outs and the picture
// file; light maxima and list items are ignored.
class CalloutCollector : public corvid::LayoutView {
 public:
  void SetLightMaxima(int32_t, int32_t) override {}
  void ShowMouseImage(const std::wstring& path) override { picture = path; }
  // Emptying the collected list here means only the call-outs added since the last clear remain in
  // the layout.
  void ClearButtons() override { layout.callouts.clear(); }
  void AddButtonCallout(const std::wstring& name, int32_t key, int32_t direction, corvid::LayoutPoint start,
                        corvid::LayoutPoint end) override {
    layout.callouts.push_back({name, key, direction, Tessel::CPoint(start.x, start.y), Tessel::CPoint(end.x, end.y)});
  }
  void AddButtonListItem(const std::wstring&, const std::wstring&, int32_t) override {}

  Tessel::MouseLayout layout;
  std::wstring picture;
};

// Gives each button a name from its number, for the loader's naming callback.
std::wstring Name(int number) { return L"Button " + std::to_wstring(number); }

TEST(ShippedMouseLayout, EveryCalloutSitsOnTheGeneratedPicture) {
  const std::wstring file =
      corvid::LayoutFilePath(corvid::Utf8ToWide(CORVID_SOURCE_DIR) + L"/assets/", L"ardenza_v4_max");
  CalloutCollector view;
  corvid::DeviceLayout layout;
  ASSERT_EQ(corvid::LoadDeviceLayout(file, 601, &view, Name, layout), corvid::DataFileResult::kLoaded);
  ASSERT_EQ(view.layout.callouts.size(), 7u);

  // The picture is read from the theme1 skin folder under the program directory, under the file
  // name the layout reported.
  const fs::path png = fs::path(CORVID_PROGRAM_DIR) / "skins/theme1" / corvid::WideToUtf8(view.picture);
  cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS) << png;
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  // The control lays out call-outs against the picture's pixel size, so the size is taken from the
  // PNG before SetLayout.
  view.layout.picture = Tessel::CSize(width, height);

  Tessel::MouseCtrl mouse(nullptr, 1, Tessel::CRect(0, 0, width, height));
  // All seven loaded call-outs are expected to be accepted by the control.
  EXPECT_EQ(mouse.SetLayout(view.layout), 7);

  // The surface is flushed before its pixel data is read directly.
  cairo_surface_flush(picture);
  // Reads the alpha of pixel p as the top byte of its 32-bit word, found p.y strides into the
  // data. A value of 255 means fully opaque mouse.
  auto alpha = [&](Tessel::CPoint p) {
    const auto* row = cairo_image_surface_get_data(picture) + p.y * cairo_image_surface_get_stride(picture);
    return reinterpret_cast<const uint32_t*>(row)[p.x] >> 24;
  };
  const Tessel::CRect area(0, 0, width, height);
  std::vector<Tessel::CRect> labels;
  for (int i = 0; i < mouse.GetItemCount(); ++i) {
    const Tessel::MouseCallout& c = view.layout.callouts[i];
    // At scale 1.0 the recomputed geometry must match the label rectangle the control itself
    // holds, which is checked below.
    const Tessel::CalloutGeometry g = Tessel::PlaceCallout(c, 1.0f);
    const Tessel::CPoint dot = g.DotCentre();
    ASSERT_TRUE(area.PtInRect(dot)) << i;
    EXPECT_EQ(alpha(dot), 255u) << "the dot of call-out " << i << " is off the mouse";
    Tessel::CRect inside;
    // The label lies wholly on the picture when its intersection with the picture area equals the
    // label itself.
    EXPECT_TRUE(inside.IntersectRect(area, g.label) && inside == g.label) << i;
    EXPECT_EQ(mouse.GetLabelRect(i), g.label) << i;
    // Each label is compared only with the ones already placed, which checks every pair exactly
    // once.
    for (const Tessel::CRect& other : labels) EXPECT_FALSE(other.Intersects(g.label)) << i;
    labels.push_back(g.label);
  }
  cairo_surface_destroy(picture);
}

}  // namespace
