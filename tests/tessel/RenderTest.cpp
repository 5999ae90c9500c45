// Rendering: the image cache rules, bad skin files, geometry helpers, transitions, the paint
// pass and the repaint rule, fonts.

#include <atomic>
#include <fstream>
#include <thread>

#include "TesselFixture.h"
#include "support/TempDir.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/MPanel.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MTabLayout.h"
#include "tessel/render/MRender.h"

namespace tessel_test {
namespace {

using corvid::testing::TempDir;

// Every pixel gets the RGB part at full opacity, and the alpha byte of argb is not used. Missing
// parent folders are created first.
void WritePng(const std::filesystem::path& file, int w, int h, uint32_t argb) {
  std::filesystem::create_directories(file.parent_path());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
}

class RenderTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The app folder points at a fresh temp dir, so skin lookups resolve under its skins/theme1
    // and each test starts with no files.
    Manager::SetAppFolder(FromPath(dir.path()));
    skins = dir.path() / "skins" / "theme1";
  }
  static CString FromPath(const std::filesystem::path& p) { return CString(p.wstring()); }
  TempDir dir;
  std::filesystem::path skins;
};

TEST_F(RenderTest, TheFirstRequestFixesTheFrameCountOfAFile) {
  WritePng(skins / "btn_checkbox.png", 160, 20, 0xFF10A8FD);
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  // A 160-pixel image split into 8 frames gives 20-pixel frames. The second request, with 4, gets
  // the same cached entry and still reads 20 rather than 40.
  ImgResInfo* first = pm.AddImgResInfo(L"btn_checkbox.png", 8);
  ImgResInfo* second = pm.AddImgResInfo(L"btn_checkbox.png", 4);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->nFrameWidth, 20);
  EXPECT_EQ(second->nFrameHeight, 20);
}

TEST_F(RenderTest, FrameWidthIsIntegerDivisionAndNarrowImagesGiveEmptyFrames) {
  WritePng(skins / "w100.png", 100, 10, 0xFF202020);
  WritePng(skins / "narrow.png", 3, 10, 0xFF202020);
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  // 100 / 3 truncates to 33, and 3 / 4 truncates to 0, which gives frames of no width.
  EXPECT_EQ(pm.AddImgResInfo(L"w100.png", 3)->nFrameWidth, 33);
  EXPECT_EQ(pm.AddImgResInfo(L"narrow.png", 4)->nFrameWidth, 0);
  // A zero count would divide by zero; it counts as one frame.
  std::filesystem::copy(skins / "w100.png", skins / "zero.png");
  EXPECT_EQ(pm.AddImgResInfo(L"zero.png", 0)->nFrameWidth, 100);
  // Drawing an empty frame draws nothing and does not fail.
  auto* probe = AddProbe(dialog, 1, CRect(0, 0, 40, 20));
  EXPECT_EQ(probe->SetImage(L"narrow.png", 4), 1);
  HDC dc = MRender::CreateARGB32Bitmap(40, 20);
  // Draws frame 2 of narrow.png, whose frames are 0 pixels wide, into a 40 x 20 bitmap.
  probe->DrawSkinFrame(dc, CRect(0, 0, 40, 20), 2, 4);
  MRender::DeleteDC(dc);
}

TEST_F(RenderTest, MissingAndCorruptSkinFilesGiveNoImageAndAreTriedAgain) {
  std::filesystem::create_directories(skins);
  std::ofstream(skins / "corrupt.png") << "\x89PNG not really";
  std::ofstream(skins / "empty.gif") << "GIF89a";  // a header and no frames
  std::ofstream(skins / "text.png") << "hello";
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  // Every bad name, the empty one included, gives null, and none of them is kept in the cache, as
  // the size of 0 shows.
  for (const wchar_t* name : {L"missing.png", L"corrupt.png", L"empty.gif", L"text.png", L""})
    EXPECT_EQ(pm.AddImgResInfo(name, 4), nullptr) << std::string(name, name + wcslen(name));
  EXPECT_EQ(pm.GetImageCacheSize(), 0);
  // Failures are not cached, so writing the file afterwards lets the same name load.
  WritePng(skins / "missing.png", 8, 8, 0xFF000000);
  EXPECT_NE(pm.AddImgResInfo(L"missing.png", 4), nullptr);
  EXPECT_EQ(dialog.LoadBKImage(L"corrupt.png"), 0);
  EXPECT_FALSE(pm.HasBKImage());
  auto* probe = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  // The control's SetImage, like the dialog's LoadBKImage, answers 0 for the corrupt file and
  // keeps no image.
  EXPECT_EQ(probe->SetImage(L"corrupt.png", 4), 0);
  EXPECT_EQ(probe->GetImage(), nullptr);
}

TEST_F(RenderTest, AnimatedGifKeepsEveryFrame) {
  // A 2x1 GIF with two frames: red then blue, written by hand.
  const unsigned char gif[] = {
      'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,  // screen, global table of 2 colours
      0xFF, 0, 0, 0, 0, 0xFF,                                 // red, blue
      0x21, 0xF9, 4, 0, 10, 0, 0, 0,                          // graphics control
      0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x04, 0x0A, 0,   // frame 1: indexes 0 0
      0x21, 0xF9, 4, 0, 10, 0, 0, 0,
      0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x4C, 0x0A, 0,   // frame 2: indexes 1 1
      0x3B};
  auto image = Image::FromMemory(gif, sizeof gif);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetFrameCount(), 2);
  EXPECT_EQ(image->GetWidth(), 2);
  // On this two-frame image, selecting 1 and selecting 7 both return 1; the surface read
  // afterwards holds the second frame.
  EXPECT_EQ(image->SelectActiveFrame(1), 1);
  EXPECT_EQ(image->SelectActiveFrame(7), 1);
  cairo_surface_t* second = image->Surface();
  cairo_surface_flush(second);
  // A Cairo ARGB32 pixel is a native 32-bit word with alpha in the top byte, so 0xFF0000FF is
  // opaque blue.
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(second)), 0xFF0000FFu);
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t FirstPixel(cairo_surface_t* s) {
  cairo_surface_flush(s);
  return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
}

TEST_F(RenderTest, APngIsDecodedAtItsFirstUseFromAnyThreadOnce) {
  WritePng(skins / "wide.png", 30, 7, 0xFF336699);
  const std::vector<uint8_t> bytes = ReadBytes(skins / "wide.png");
  auto image = Image::FromMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(image);
  // Size and frame count come from the header. IsDecoded stays false through those calls and
  // through frame selection, and turns true only once a surface is requested.
  EXPECT_FALSE(image->IsDecoded());
  EXPECT_EQ(image->GetWidth(), 30);
  EXPECT_EQ(image->GetHeight(), 7);
  EXPECT_EQ(image->GetFrameCount(), 1);
  EXPECT_EQ(image->SelectActiveFrame(0), 0);
  EXPECT_FALSE(image->IsDecoded());
  cairo_surface_t* seen[2] = {};
  // Two threads ask for the surface at the same time; both getting the same pointer shows that a
  // single decoded surface is shared.
  std::thread other([&] { seen[0] = image->Surface(); });
  seen[1] = image->Surface();
  other.join();
  EXPECT_TRUE(image->IsDecoded());
  ASSERT_EQ(seen[0], seen[1]);
  EXPECT_EQ(cairo_image_surface_get_width(seen[0]), 30);
  EXPECT_EQ(FirstPixel(seen[0]) & 0xFFFFFF, 0x336699u);
}

TEST_F(RenderTest, APngDamagedPastASoundHeaderShowsTransparentAtItsSize) {
  WritePng(skins / "whole.png", 16, 9, 0xFF336699);
  std::vector<uint8_t> bytes = ReadBytes(skins / "whole.png");
  ASSERT_GT(bytes.size(), 60u);
  // Dropping the last 20 bytes keeps the signature and the header chunk but loses the end of the
  // file.
  bytes.resize(bytes.size() - 20);  // the pixel data cut short
  auto cut = Image::FromMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->GetWidth(), 16);
  cairo_surface_t* surface = cut->Surface();
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 16);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 9);
  // The surface keeps the header's 16 x 9 size, and its first pixel is fully transparent zero.
  EXPECT_EQ(FirstPixel(surface), 0u);
  // Drawing it leaves the target drawable: what comes after still lands.
  HDC dc = MRender::CreateARGB32Bitmap(20, 20);
  MRender::DrawImage(dc, cut.get(), 0, 0);
  // Had drawing the damaged image left the context in an error state, this fill would not land.
  MRender::DrawColor(dc, CRect(0, 0, 20, 20), 0xFF00FF00);
  EXPECT_EQ(FirstPixel(cairo_get_target(dc)), 0xFF00FF00u);
  MRender::DeleteDC(dc);

  // Headers that cannot be sound give no image at all.
  const auto patched = [&](size_t at, std::initializer_list<uint8_t> values) {
    std::vector<uint8_t> copy = ReadBytes(skins / "whole.png");
    std::copy(values.begin(), values.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
    return copy;
  };
  const struct {
    std::vector<uint8_t> bytes;
    const char* what;
  } bad[] = {
      {patched(16, {0, 0, 0, 0}), "no width"},
      {patched(20, {0, 0, 0, 0}), "no height"},
      {patched(16, {0, 0, 0x9C, 0x40}), "40000 wide"},
      {patched(20, {0x80, 0, 0, 0}), "2^31 high"},
      {patched(12, {'I', 'D', 'A', 'T'}), "no header chunk first"},
      {patched(4, {'\n', '\r'}), "a mangled signature"},
      {std::vector<uint8_t>(bytes.begin(), bytes.begin() + 28), "the header cut short"},
  };
  for (const auto& b : bad) EXPECT_EQ(Image::FromMemory(b.bytes.data(), b.bytes.size()), nullptr) << b.what;
}

TEST_F(RenderTest, APictureOnAHiddenPageIsNotDecodedUntilItsPageIsShown) {
  WritePng(skins / "page2.png", 40, 40, 0xFF804020);
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* page1 = static_cast<MTabLayout*>(dialog.CreateControl(L"MTabLayout", 60, CRect(0, 0, 200, 200)));
  auto* page2 = static_cast<MTabLayout*>(dialog.CreateControl(L"MTabLayout", 61, CRect(0, 0, 200, 200)));
  page2->SetVisible(0);
  auto* picture = static_cast<MPicture*>(page2->CreateControl(L"MPicture", 62, CRect(10, 10, 50, 50), nullptr, 1, 1));
  ASSERT_EQ(picture->SetImage(L"page2.png", 1), 1);
  ASSERT_TRUE(page1 && picture->GetImage());
  // Invalidating the whole window runs a full paint while page2 is hidden, and the picture on it
  // stays undecoded.
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  EXPECT_FALSE(picture->GetImage()->IsDecoded());
  page1->SetVisible(0);
  page2->SetVisible(1);
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  EXPECT_TRUE(picture->GetImage()->IsDecoded());
  // Masking drops the alpha byte of the ARGB read; 0x804020 is the colour written into page2.png.
  EXPECT_EQ(backend->Pixel(h, 20, 20) & 0xFFFFFF, 0x804020u);
}

TEST_F(RenderTest, AFontFileThatIsNotAFontIsSkipped) {
  std::filesystem::create_directories(dir.path() / "font");
  std::ofstream(dir.path() / "font" / "fake.ttf") << "not a font";
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  // A file with the wrong content and a path that does not exist both return null.
  EXPECT_EQ(pm.AddTempFont(L"Fake", (dir.path() / "font" / "fake.ttf").wstring().c_str()), nullptr);
  EXPECT_EQ(pm.AddTempFont(L"Gone", L"/nonexistent/font.ttf"), nullptr);
  const std::filesystem::path real = "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf";
  // The remaining checks need that font file at that path and are skipped without it.
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "Open Sans is not installed";
  FontFamily* family = pm.AddTempFont(L"Open Sans Semibold", real.wstring().c_str());
  ASSERT_TRUE(family);
  // GetFamilyName gives "Open Sans" although "Open Sans Semibold" was passed, and the passed name
  // is what GetDescription returns.
  EXPECT_EQ(family->GetFamilyName(), L"Open Sans");
  EXPECT_EQ(family->GetDescription(), L"Open Sans Semibold");
  // A null name finds the family added here.
  EXPECT_EQ(pm.FindTempFont(nullptr), family);
}

TEST(MRenderTest, OriginPointPlacesContentByAlignment) {
  const struct {
    UINT h, v;
    CPoint expected;
  } cases[] = {{0, 0, {0, 0}}, {1, 4, {30, 5}}, {2, 8, {60, 10}}, {1, 0, {30, 0}}};
  for (const auto& c : cases) EXPECT_EQ(MRender::GetOriginPoint(100, 20, 40, 10, c.h, c.v), c.expected);
  EXPECT_EQ(MRender::GetOriginPoint(CRect(0, 0, 100, 20), 40, 10, 1, 4), CPoint(30, 7));
}

TEST(MRenderTest, VerticalTransitionGoesFromOpaqueToTransparent) {
  HDC dst = MRender::CreateARGB32Bitmap(1, 100);
  HDC src = MRender::CreateARGB32Bitmap(1, 100);
  MRender::DrawColor(src, CRect(0, 0, 1, 100), 0xFFFFFFFF);
  // Running from 0 to 100 over 100 rows, the top row keeps the source alpha of 255 and the last
  // row ends near 0; the return value is that last alpha.
  const int last = MRender::DrawVerticalTransition(dst, src, CRect(0, 0, 1, 100), CRect(0, 0, 1, 100), 0, 100);
  cairo_surface_t* s = cairo_get_target(dst);
  cairo_surface_flush(s);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  EXPECT_EQ(px[0] >> 24, 255u);
  EXPECT_LE(px[99 * stride] >> 24, 3u);
  EXPECT_LE(last, 3);
  EXPECT_GT(px[50 * stride] >> 24, px[90 * stride] >> 24);
  // Equal ends blend uniformly.
  EXPECT_EQ(MRender::DrawVerticalTransition(dst, src, CRect(0, 0, 1, 10), CRect(0, 0, 1, 10), 40, 40), 153);
  MRender::DeleteDC(dst);
  MRender::DeleteDC(src);
}

TEST(MRenderTest, AColourTransitionBlendsExactlyAsALayerFilledWithTheColour) {
  // Over a background of every shade, in both directions, once and then again over the first
  // blend (where overlapping frame lines meet), and with a colour that is not opaque.
  constexpr int kW = 40, kH = 30;
  const auto background = [&](HDC dc) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        MRender::DrawColor(dc, CRect(x, y, x + 1, y + 1), 0xFF000000u | (x * 6) << 16 | (y * 8) << 8 | ((x + y) * 3));
  };
  const auto pixels = [&](HDC dc) {
    cairo_surface_t* s = cairo_get_target(dc);
    cairo_surface_flush(s);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    return std::vector<uint32_t>(data, data + static_cast<size_t>(cairo_image_surface_get_stride(s) / 4) * kH);
  };
  // The cases cover equal ends, a narrow range, a reversed range and a colour at alpha 0x80, in
  // both directions.
  const struct {
    DWORD colour;
    int from, to;
    bool vertical;
  } cases[] = {{0xFEC8C8C8, 50, 50, true}, {0xFE333333, 55, 75, false}, {0xFE102030, 90, 10, true},
               {0x80FF8000, 0, 100, false}};
  for (const auto& c : cases) {
    HDC viaLayer = MRender::CreateARGB32Bitmap(kW, kH);
    HDC direct = MRender::CreateARGB32Bitmap(kW, kH);
    background(viaLayer);
    background(direct);
    const CRect area(3, 2, 37, 29);
    // The layer is exactly as large as area and drawn from its own origin, so local is area moved
    // to 0,0.
    const CRect local(0, 0, area.Width(), area.Height());
    HDC layer = MRender::CreateARGB32Bitmap(area.Width(), area.Height());
    MRender::DrawColor(layer, local, c.colour);
    // The second pass blends over the first, as happens where the edges of overlapping frames
    // meet, and both paths must match there as well.
    for (int pass = 0; pass < 2; ++pass) {
      const int expected = c.vertical ? MRender::DrawVerticalTransition(viaLayer, layer, area, local, c.from, c.to)
                                      : MRender::DrawHorizontalTransition(viaLayer, layer, area, local, c.from, c.to);
      // DrawColorTransition must return the same value as the layer path and leave identical
      // pixels.
      EXPECT_EQ(MRender::DrawColorTransition(direct, area, c.colour, c.from, c.to, c.vertical), expected);
      EXPECT_TRUE(pixels(direct) == pixels(viaLayer)) << std::hex << c.colour << std::dec << " pass " << pass;
    }
    MRender::DeleteDC(layer);
    MRender::DeleteDC(direct);
    MRender::DeleteDC(viaLayer);
  }
}

TEST(MRenderTest, CheckAlphaColorLiftsPureBlack) {
  DWORD black = 0x000000, grey = 0x101010;
  // Pure black 0x000000 becomes 0x000001, while 0x101010 is left as it is.
  MRender::CheckAlphaColor(black);
  MRender::CheckAlphaColor(grey);
  EXPECT_EQ(black, 0x000001u);
  EXPECT_EQ(grey, 0x101010u);
}

TEST(MRenderTest, TextIsMeasuredAndWrapsWithinAWidth) {
  const Font font{L"Open Sans Semibold", 18, 0};
  const CSize one = MRender::GetTextBounds(font, L"Corvid");
  EXPECT_GT(one.cx, 20);
  EXPECT_GT(one.cy, 18);
  // Wrapping at 80 pixels with DT_WORDBREAK makes the six words taller than one line.
  const CSize wrapped = MRender::GetTextBounds(font, DT_WORDBREAK, 80, L"one two three four five six");
  EXPECT_GT(wrapped.cy, one.cy);
  // An empty string measures 0 wide.
  EXPECT_EQ(MRender::GetTextBounds(font, L"").cx, 0);
}

TEST_F(RenderTest, PaintDrawsBackgroundColoursWithoutASkinAndControlsAbove) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  // In COLORREF order the corner at (0,0) gets the second colour, 0x575757, and (10,10) gets the
  // first, read back as 0x102030.
  dialog.GetPaintManager().SetBackColor(0x302010, 0x575757);
  AddProbe(dialog, 1, CRect(50, 50, 100, 100));
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  // Colours are drawn with alpha 0xFE, so each channel may be one step darker.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
  };
  EXPECT_TRUE(near(backend->Pixel(h, 0, 0), 0x575757u));
  EXPECT_TRUE(near(backend->Pixel(h, 10, 10), 0x102030u));
  // The probe's area is checked exactly, full alpha included.
  EXPECT_EQ(backend->Pixel(h, 60, 60), 0xFF202020u);
}

TEST_F(RenderTest, AHoverChangeCopiesAnotherSliceWithoutRenderingAgain) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 1, CRect(50, 50, 100, 100));
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  const int renders = probe->renders;
  // The first full paint renders the probe 4 times. The hover must not add to that count, and the
  // hovered pixel reads 0xFF10A8FD.
  EXPECT_EQ(renders, 4);
  backend->MouseMove(h, 60, 60);
  Pump();
  EXPECT_EQ(probe->renders, renders);
  EXPECT_EQ(backend->Pixel(h, 60, 60), 0xFF10A8FDu);
}

// Half-transparent white over whatever lies beneath, through the render cache.
class Veil : public MControl {
 public:
  using MControl::MControl;
  void DrawControl(HDC& dc, CRect) override {
    // DrawFromCache runs the lambda to render into its cache; the lambda fills the slice it is
    // given with white at alpha 0.5.
    DrawFromCache(dc, 1, 0, [](HDC& cache, const CRect& slice, int) {
      cairo_set_source_rgba(cache, 1, 1, 1, 0.5);
      cairo_rectangle(cache, slice.left, slice.top, slice.Width(), slice.Height());
      cairo_fill(cache);
    });
  }
};

TEST_F(RenderTest, TheCacheCapturesTheBackgroundWithoutTheControlsOwnPreviousFrame) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  dialog.GetPaintManager().SetBackColor(0x808080, 0x808080);
  auto* veil = static_cast<Veil*>(
      dialog.GetPaintManager().AppendControl(1, std::make_unique<Veil>(&dialog, 1, CRect(100, 100, 200, 200))));
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  const uint32_t once = backend->Pixel(h, 150, 150);
  // Grey 0x80 under half-transparent white gives about 0x80 / 2 + 0xFF / 2, which is 0xBF.
  EXPECT_NEAR(static_cast<int>(once & 0xFF), 0xBF, 2);
  // Four redraws, each asked for a different quarter of the control only.
  const CRect quarters[] = {{100, 100, 150, 150}, {150, 100, 200, 150}, {100, 150, 150, 200}, {150, 150, 200, 200}};
  for (const CRect& q : quarters) {
    // Each call redraws only one quarter. Had the cache captured the veil's own earlier output as
    // background, the white would stack to about 0xBF / 2 + 0x7F, which is 0xDF.
    veil->UpdateControl(q, 0, 1);
    Pump();
  }
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  for (const CPoint& p : {CPoint(120, 120), CPoint(180, 120), CPoint(120, 180), CPoint(180, 180)})
    EXPECT_EQ(backend->Pixel(h, p.x, p.y), once) << p.x << "," << p.y;
}

TEST_F(RenderTest, TheCacheCapturesTheBackgroundWhereItWillBeCopiedTo) {
  // A page sliding in draws its controls through a translation.
  HDC dc = MRender::CreateARGB32Bitmap(200, 20);
  MRender::DrawColor(dc, CRect(0, 0, 100, 20), 0xFF0000FF);    // blue on the left
  MRender::DrawColor(dc, CRect(100, 0, 200, 20), 0xFFFF0000);  // red on the right
  Veil veil(nullptr, 1, CRect(0, 0, 20, 20));
  cairo_save(dc);
  // Drawn through a 120-pixel translation, the veil covers x 120-140 of the target, over red.
  cairo_translate(dc, 120, 0);
  veil.Draw(dc, CRect(0, 0, 20, 20));
  cairo_restore(dc);
  cairo_surface_flush(cairo_get_target(dc));
  const auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cairo_get_target(dc)));
  // Red stays at 0xFF and blue only rises to about 0x7F if the background was captured at x 120,
  // over red; capturing at x 0-20 would have taken blue.
  const uint32_t shown = px[130];
  EXPECT_NEAR(static_cast<int>((shown >> 16) & 0xFF), 0xFF, 2) << std::hex << shown;  // white over red
  EXPECT_NEAR(static_cast<int>(shown & 0xFF), 0x7F, 2) << std::hex << shown;
  MRender::DeleteDC(dc);
}

TEST_F(RenderTest, TextInAFamilyThatIsNotInstalledIsStillDrawnInTheFallbackFace) {
  HDC dc = MRender::CreateARGB32Bitmap(200, 40);
  MRender::DrawString(dc, CRect(0, 0, 200, 40), L"Readable", Font{L"No Such Family Anywhere", 18, 0}, 0xFFFFFFFF,
                      0, 4);
  cairo_surface_flush(cairo_get_target(dc));
  const auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cairo_get_target(dc)));
  const int stride = cairo_image_surface_get_stride(cairo_get_target(dc)) / 4;
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) inked += (px[y * stride + x] >> 24) > 0x80;
  EXPECT_GT(inked, 50);
  MRender::DeleteDC(dc);
}

TEST_F(RenderTest, ARedrawMarksLaterOverlappingControlsStale) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* below = AddProbe(dialog, 1, CRect(0, 0, 100, 100));
  ProbeControl* above = AddProbe(dialog, 2, CRect(50, 50, 150, 150));
  ProbeControl* before = AddProbe(dialog, 3, CRect(200, 0, 250, 50));
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  dialog.GetPaintManager().GetControls();
  below->UpdateControl(1);
  // After the redraw, below and the overlapping above both read 0, while before, which overlaps
  // neither, keeps 1.
  EXPECT_EQ(below->GetUpdate(), 0);
  EXPECT_EQ(above->GetUpdate(), 0);
  EXPECT_EQ(before->GetUpdate(), 1);
  RECT update;
  ASSERT_TRUE(Win::GetUpdateRect(h, &update));
  // The window's update rectangle is the union of below (0,0-100,100) and above (50,50-150,150).
  EXPECT_EQ(CRect(update), CRect(0, 0, 150, 150));
}

TEST_F(RenderTest, LayeredWindowsPresentTheWholeBufferWithAlpha) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  dialog.SetLayeredWindow(1);
  AddProbe(dialog, 1, CRect(10, 10, 20, 20));
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  const auto surface = backend->SurfaceOf(h);
  EXPECT_TRUE(surface.lastPresentAlpha);
  // The whole 400 x 300 buffer is presented with alpha, though only a 10 x 10 probe was drawn.
  EXPECT_EQ(CRect(surface.lastPresentRect), CRect(0, 0, 400, 300));
  EXPECT_TRUE(dialog.GetExStyle() & WS_EX_LAYERED);
}

TEST_F(RenderTest, ALayeredDialogsColourKeyAndConstantAlphaReachTheScreen) {
  // An opaque patch of the key colour, as a drop-down list's background image has in its
  // corners.
  struct KeyPatch : MControl {
    using MControl::MControl;
    void DrawControl(HDC& dc, CRect) override { MRender::DrawColor(dc, m_rect, 0xFFF1F1F1); }
  };
  // The expected values are premultiplied: 0xF1 x 128 / 255 is about 0x79, and 0x57 x 128 / 255 is
  // about 0x2B. In the first case the key colour drops to 0 while the 0x575757 border stays
  // opaque.
  const struct {
    COLORREF key;
    BYTE alpha;
    uint32_t patch, border;
  } cases[] = {
      {0xF1F1F1, 255, 0x00000000u, 0xFF575757u},  // the key colour is see-through, the rest opaque
      {0xFFFFFF, 128, 0x80797979u, 0x802B2B2Bu},  // half transparent everywhere
  };
  for (const auto& c : cases) {
    RecordingDialog dialog;
    dialog.SetColorKey(c.key);
    dialog.SetAlpha(c.alpha);
    HWND h = Open(dialog);
    dialog.GetPaintManager().AppendControl(1, std::make_unique<KeyPatch>(&dialog, 1, CRect(100, 100, 300, 200)));
    Win::InvalidateRect(h, nullptr, false);
    Pump();
    // Unlike the earlier near, this one also compares the alpha byte.
    auto near = [](uint32_t a, uint32_t b) {
      for (int shift : {0, 8, 16, 24})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
      return true;
    };
    EXPECT_TRUE(near(backend->Pixel(h, 200, 150), c.patch)) << std::hex << backend->Pixel(h, 200, 150);
    EXPECT_TRUE(near(backend->Pixel(h, 0, 0), c.border)) << std::hex << backend->Pixel(h, 0, 0);
    EXPECT_TRUE(dialog.GetExStyle() & WS_EX_LAYERED);
  }
}

// An .ico with a 2 x 2 24-bit image (mask: top-left transparent) and a 4 x 4 32-bit one.
std::vector<uint8_t> SmallIco() {
  std::vector<uint8_t> f = {0, 0, 1, 0, 2, 0};
  auto u16 = [&](uint32_t v) { f.push_back(v & 0xFF), f.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto dibHeader = [&](int w, int h, int depth) {
    // The height is written as 2 * h because an icon's bitmap header counts the colour rows and
    // the mask rows together.
    u32(40), u32(w), u32(2 * h), u16(1), u16(depth), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
  };
  // small is a 40-byte header, two 8-byte rows of 24-bit pixels and two 4-byte mask rows, 64 bytes
  // in all. large is 40 + 64 + 16 = 120 bytes. After the 6-byte header and two 16-byte entries,
  // the file is 38 + 64 + 120 = 222 bytes.
  const uint32_t small = 40 + 2 * 8 + 2 * 4, large = 40 + 4 * 16 + 4 * 4;
  f.insert(f.end(), {2, 2, 0, 0}), u16(1), u16(24), u32(small), u32(6 + 32);
  f.insert(f.end(), {4, 4, 0, 0}), u16(1), u16(32), u32(large), u32(6 + 32 + small);
  dibHeader(2, 2, 24);
  for (int i = 0; i < 2; ++i) f.insert(f.end(), {0, 0, 0xFF, 0, 0xFF, 0, 0, 0});  // red, green; row padding
  f.insert(f.end(), {0x00, 0, 0, 0, 0x80, 0, 0, 0});                           // bottom row opaque; top-left not
  dibHeader(4, 4, 32);
  for (int i = 0; i < 16; ++i) f.insert(f.end(), {0xFF, 0, 0, 0x80});            // blue, half transparent
  for (int i = 0; i < 4; ++i) u32(0);
  return f;
}

TEST_F(RenderTest, IconsComeFromTheLargestImageOfAnIcoFile) {
  const auto ico = SmallIco();
  const std::filesystem::path file = dir.path() / "small.ico";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(ico.data()), ico.size());
  // The 4 x 4 entry is the one chosen. Its first pixel, blue at alpha 0x80, reads as 0x80000080
  // because Cairo stores colour premultiplied.
  auto icon = MRender::LoadIconFromFile(file.wstring());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->GetWidth(), 4);
  cairo_surface_flush(icon->Surface());
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(icon->Surface())), 0x80000080u);
  // The first entry alone: the mask shapes a bitmap without alpha.
  auto small = ico;
  // Setting the image count at byte 4 to 1 leaves only the 2 x 2 entry for the parser.
  small[4] = 1;
  auto two = Image::FromMemory(small.data(), small.size());
  ASSERT_TRUE(two);
  cairo_surface_flush(two->Surface());
  const auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(two->Surface()));
  const int stride = cairo_image_surface_get_stride(two->Surface()) / 4;
  EXPECT_EQ(px[0], 0u);                    // masked out
  EXPECT_EQ(px[1], 0xFF00FF00u);           // green
  EXPECT_EQ(px[stride], 0xFFFF0000u);      // red
  // Damaged files give nothing, whatever their damage.
  for (size_t cut : {size_t{6}, size_t{30}, size_t{70}, ico.size() - 40}) {
    std::vector<uint8_t> truncated(ico.begin(), ico.begin() + cut);
    EXPECT_EQ(Image::FromMemory(truncated.data(), truncated.size()), nullptr) << cut;
  }
  auto lying = ico;
  // Byte 34 is the low byte of the second entry's offset (the entry starts at 22, and its offset
  // field at 12 within it). Changing it from 0x66 to 0xF0 makes the offset 240, past the 222-byte
  // file.
  lying[6 + 16 + 12] = 0xF0;  // the large image's offset points past the end
  EXPECT_EQ(Image::FromMemory(lying.data(), lying.size()), nullptr);
  EXPECT_EQ(MRender::LoadIconFromFile(L"/nonexistent/Corvid.ico"), nullptr);
  // The program's own icon, as the tray loads it.
  auto program = MRender::LoadIconFromFile(CString(L"" CORVID_PROGRAM_DIR) + L"skins/theme1/Corvid.ico");
  ASSERT_TRUE(program);
  EXPECT_GE(program->GetWidth(), 32);
}

TEST_F(RenderTest, CAreaBlendsItsColourOverTheBackground) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  dialog.GetPaintManager().SetBackColor(0xFFFFFF, 0xFFFFFF);
  auto* area = static_cast<CArea*>(dialog.CreateArea(L"CArea", 5, CRect(0, 0, 100, 100)));
  ASSERT_TRUE(area);
  // Running from 0 to 100 in black, the top takes the colour almost fully while the bottom keeps
  // the white background.
  area->SetTransparent(0, 100, 0x000000);
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  EXPECT_LT(backend->Pixel(h, 50, 2) & 0xFF, 0x10u);    // top: dark
  EXPECT_GT(backend->Pixel(h, 50, 98) & 0xFF, 0xF0u);   // bottom: unchanged
}

TEST_F(RenderTest, AnimationThreadRepaintsDuringPaintsAreSafe) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  ProbeControl* probe = AddProbe(dialog, 1, CRect(10, 10, 60, 60));
  // The probe runs on the animation timer while another thread requests redraws without pause.
  probe->SetRunTimer(1);
  probe->AddMTimer();
  std::atomic<bool> stop{false};
  std::thread animator([&] {
    while (!stop) probe->UpdateControl(1);
  });
  // The animator re-invalidates without pause, so a pump-until-empty loop could spin for as
  // long as it runs; take a bounded number of messages per round instead.
  auto pumpSome = [] {
    MSG msg;
    for (int n = 0; n < 8 && Win::PeekMessageW(&msg, nullptr, true); ++n) {
      Win::TranslateMessage(&msg);
      Win::DispatchMessageW(&msg);
    }
  };
  for (int i = 0; i < 50; ++i) {
    Win::InvalidateRect(h, nullptr, false);
    pumpSome();
  }
  stop = true;
  animator.join();
  Pump();
  // At least one paint per round shows the paint pass kept running while the animator posted its
  // requests.
  EXPECT_GE(pm.GetPaintCount(), 50);
}

TEST_F(RenderTest, RepaintRequestsFromAnotherThreadAreCoalescedPerControl) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 1, CRect(10, 10, 60, 60));
  ProbeControl* other = AddProbe(dialog, 2, CRect(100, 10, 150, 60));
  Pump();
  std::thread animator([&] {
    // 10001 requests from another thread, all made before any pumping, collapse into one pending
    // entry per control.
    for (int i = 0; i < 10000; ++i) probe->UpdateControl(1);
    other->UpdateControl(1);
  });
  animator.join();
  // Two entries, one per control; pumping drains both.
  EXPECT_EQ(dialog.GetPaintManager().PendingUpdateCount(), 2u);
  Pump();
  EXPECT_EQ(dialog.GetPaintManager().PendingUpdateCount(), 0u);
  EXPECT_TRUE(Win::IsWindow(h));
}

TEST_F(RenderTest, MergedRepaintRequestsFromAnotherThreadKeepTheirRedraw) {
  // Two requests for one control merge into one entry; if either asked to redraw, the
  // merged one must, in whichever order they came.
  const struct {
    int first, second;
  } orders[] = {{1, 0}, {0, 1}, {1, 1}};
  for (const auto& order : orders) {
    RecordingDialog dialog;
    HWND h = Open(dialog);
    ProbeControl* probe = AddProbe(dialog, 1, CRect(10, 10, 60, 60));
    Win::InvalidateRect(h, nullptr, false);
    Pump();
    const int renders = probe->renders;
    std::thread other([&] {
      probe->UpdateControl(order.first);
      probe->UpdateControl(order.second);
    });
    other.join();
    ASSERT_EQ(dialog.GetPaintManager().PendingUpdateCount(), 1u);
    Pump();
    // A redraw renders the probe 4 times, as the first paint did, so +4 means exactly one redraw.
    EXPECT_EQ(probe->renders, renders + 4) << order.first << " then " << order.second;
  }
}

TEST_F(RenderTest, TheAnimationTimerSkipsControlsInsideHiddenParents) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  MPanel* panel = AddPanel(dialog, 20, CRect(0, 0, 200, 200));
  ProbeControl* inner = AddChild(panel, 21, CRect(0, 0, 10, 10));
  auto* top = AddProbe(dialog, 22, CRect(0, 0, 10, 10));
  inner->SetRunTimer(1), top->SetRunTimer(1);
  inner->AddMTimer(), top->AddMTimer();
  // The long period keeps the timer from firing on its own, so ticks come only from the direct
  // OnMTimer calls.
  const UINT id = pm.SetMTimer(1000000);
  pm.OnMTimer(id);
  EXPECT_EQ(inner->timerCalls, 1);
  panel->SetVisible(0);
  // IsParentVisible drops to 0 as soon as the panel is hidden.
  EXPECT_EQ(inner->IsParentVisible(), 0);
  pm.OnMTimer(id);
  EXPECT_EQ(inner->timerCalls, 1);
  // top was ticked on both calls, and inner only on the first.
  EXPECT_EQ(top->timerCalls, 2);
  pm.OnMTimer(id + 1);  // other ids are ignored
  EXPECT_EQ(top->timerCalls, 2);
}

}  // namespace
}  // namespace tessel_test
