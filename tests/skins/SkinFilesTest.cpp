// The built skin folder holds every image the windows and controls name, in the frame
// layout the toolkit slices, and the font folder holds the typefaces the toolkit loads.
#include "SkinTable.h"
#include "Writers.h"
#include "support/TempDir.h"

#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using skins::Format;
using skins::SkinImage;
using skins::Strip;

// Joined to other paths by plain concatenation, so it is expected to end with a path separator.
const std::string ProgramDir = CORVID_PROGRAM_DIR;
const std::string SkinDir = ProgramDir + "skins/theme1/";

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

SurfacePtr loadPng(const std::string& path)
{
    // On failure cairo returns an error surface rather than null, so callers check
    // cairo_surface_status. The unique_ptr destroys either kind.
    return {cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy};
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, because the failed stream yields no
    // characters.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mouse pictures named by the layouts shipped in the program folder.
std::vector<std::string> mousePictureNames()
{
    std::vector<std::string> names;
    // Captures the file_name attribute of each mouse_image element in every .xml file in the
    // layouts folder.
    const std::regex fileName(R"re(<mouse_image[^>]*file_name="([^"]+)")re");
    std::error_code error;
    // The error_code overload makes a missing layouts folder yield no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(ProgramDir + "layouts", error)) {
        if (entry.path().extension() != ".xml")
            continue;
        std::string xml = readFile(entry.path().string());
        for (std::sregex_iterator m(xml.begin(), xml.end(), fileName), end; m != end; ++m)
            names.push_back((*m)[1]);
    }
    // When no layouts name a picture, mouse.png is used alone. Sorting and then unique removes
    // names shared by several layouts.
    if (names.empty())
        names.push_back("mouse.png");
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

const std::vector<SkinImage>& table()
{
    // Built once on first use and shared by every test. skinTable receives the mouse picture
    // names, so the table follows whatever the layouts name.
    static const std::vector<SkinImage> images = skins::skinTable(mousePictureNames());
    return images;
}

const SkinImage* findInTable(const std::string& file)
{
    // Linear search by path relative to SkinDir. It returns nullptr when the table has no entry
    // for the file.
    for (const auto& image : table())
        if (image.file == file)
            return &image;
    return nullptr;
}

// What the windows and controls ask for: file, frame count and layout, and the frame size
// where a control draws the frame unscaled into a fixed place (0 = any size).
struct Required {
    const char* file;
    int frames;
    Strip strip;
    int frameWidth;
    int frameHeight;
};

// Paths are relative to SkinDir, and each entry becomes one named test case.
const Required RequiredImages[] = {
    // main window frame
    {"main_bkg.png", 1, Strip::Across, 1200, 720},
    {"logo/logo.png", 1, Strip::Across, 0, 0},
    {"logo/bg_logo1.png", 1, Strip::Across, 0, 0},
    {"icon/bg_logo1.png", 1, Strip::Across, 0, 0},
    {"main_sysbtn_close.png", 4, Strip::Across, 30, 30},
    {"main_sysbtn_min.png", 4, Strip::Across, 30, 30},
    {"main_sysbtn_website.png", 4, Strip::Across, 30, 30},
    {"icon/icon_battery_bkg.png", 1, Strip::Across, 0, 0},
    {"icon/icon_batteryvalue.png", 1, Strip::Across, 0, 0},
    {"icon/icon_charge.png", 1, Strip::Across, 0, 0},
    {"icon/mode_usb.png", 1, Strip::Across, 40, 22},
    {"icon/mode_24g.png", 1, Strip::Across, 40, 22},
    // tab bars: 60 x 60 tabs, 4 frames each
    {"icon/tab_home.png", 4, Strip::Across, 60, 60},
    {"icon/tab_customkey.png", 4, Strip::Across, 60, 60},
    {"icon/tab_macro.png", 4, Strip::Across, 60, 60},
    {"icon/tab_light.png", 4, Strip::Across, 60, 60},
    {"icon/tab_config.png", 4, Strip::Across, 60, 60},
    {"icon/tab_mousekey.png", 4, Strip::Across, 60, 60},
    {"icon/tab_mousedpi.png", 4, Strip::Across, 60, 60},
    // page header icons, shown where the 200 x 50 logo is
    {"icon/icon_mousekey.png", 1, Strip::Across, 200, 50},
    {"icon/icon_macro.png", 1, Strip::Across, 200, 50},
    {"icon/icon_pointer.png", 1, Strip::Across, 200, 50},
    {"icon/icon_lightmode.png", 1, Strip::Across, 200, 50},
    {"icon/icon_config.png", 1, Strip::Across, 200, 50},
    {"icon/icon_keyboard.png", 1, Strip::Across, 200, 50},
    // home page and pages
    {"img_device_state.png", 4, Strip::Across, 350, 38},
    {"icon/icon_circle.png", 2, Strip::Across, 0, 0},
    {"img_edit.png", 4, Strip::Across, 0, 0},
    {"btn_apply.png", 4, Strip::Across, 0, 0},
    {"btn_radiobox.png", 8, Strip::Across, 0, 0},
    {"btn_checkbox.png", 8, Strip::Across, 0, 0},
    {"btn_record_down.png", 4, Strip::Across, 20, 20},
    {"btn_record_up.png", 4, Strip::Across, 20, 20},
    {"btn_record_del.png", 4, Strip::Across, 20, 20},
    {"btn_record_time.png", 4, Strip::Across, 20, 20},
    {"img_combobox.png", 4, Strip::Across, 0, 0},
    {"imgbtn_import.png", 4, Strip::Across, 20, 20},
    {"imgbtn_export.png", 4, Strip::Across, 20, 20},
    {"imgbtn_add.png", 4, Strip::Across, 20, 20},
    {"imgbtn_del.png", 4, Strip::Across, 20, 20},
    {"imgbtn_edit.png", 4, Strip::Across, 20, 20},
    {"img_key_bkg.png", 2, Strip::Across, 0, 0},
    {"img_slider_back.png", 2, Strip::Down, 0, 0},
    {"img_thumb.png", 4, Strip::Across, 16, 27},
    {"btn_direction_left.png", 8, Strip::Across, 0, 0},
    {"btn_direction_right.png", 8, Strip::Across, 0, 0},
    {"img_circlepalette.png", 1, Strip::Across, 0, 0},
    {"btn_colorful.png", 4, Strip::Across, 0, 0},
    // dialogs, balloons, scroll bars and other toolkit parts
    {"bk_prompt.png", 1, Strip::Across, 0, 0},
    {"sysbtn_close.png", 4, Strip::Across, 20, 20},
    {"img_sys_close.png", 4, Strip::Across, 0, 0},
    {"logo/logo_loading.png", 1, Strip::Across, 0, 0},
    {"img_tip_bk.png", 1, Strip::Across, 0, 0},
    {"img_tip_arrow_left.png", 1, Strip::Across, 0, 0},
    {"img_tip_arrow_right.png", 1, Strip::Across, 0, 0},
    {"img_tip_arrow_top.png", 1, Strip::Across, 0, 0},
    {"img_scroll_v.png", 3, Strip::Across, 0, 0},
    {"img_scroll_h.png", 3, Strip::Down, 0, 0},
    {"img_spin_up.png", 4, Strip::Across, 0, 0},
    {"img_spin_down.png", 4, Strip::Across, 0, 0},
    {"img_palette_thumb.png", 1, Strip::Across, 0, 0},
    {"Corvid.png", 1, Strip::Across, 256, 256},
    // the 18 function tiles show the icon's top-left 20 x 20 pixels
    {"icon/icon_pc.png", 1, Strip::Across, 20, 20},
    {"icon/icon_cal.png", 1, Strip::Across, 20, 20},
    {"icon/icon_email.png", 1, Strip::Across, 20, 20},
    {"icon/icon_multimedia.png", 1, Strip::Across, 20, 20},
    {"icon/icon_playpause.png", 1, Strip::Across, 20, 20},
    {"icon/icon_stop.png", 1, Strip::Across, 20, 20},
    {"icon/icon_pre.png", 1, Strip::Across, 20, 20},
    {"icon/icon_next.png", 1, Strip::Across, 20, 20},
    {"icon/icon_vol_down.png", 1, Strip::Across, 20, 20},
    {"icon/icon_vol_up.png", 1, Strip::Across, 20, 20},
    {"icon/icon_vol_mute.png", 1, Strip::Across, 20, 20},
    {"icon/icon_home.png", 1, Strip::Across, 20, 20},
    {"icon/icon_web_refresh.png", 1, Strip::Across, 20, 20},
    {"icon/icon_web_stop.png", 1, Strip::Across, 20, 20},
    {"icon/icon_web_backward.png", 1, Strip::Across, 20, 20},
    {"icon/icon_web_foreward.png", 1, Strip::Across, 20, 20},
    {"icon/icon_favorites.png", 1, Strip::Across, 20, 20},
    {"icon/icon_web_search.png", 1, Strip::Across, 20, 20},
};

class RequiredImage : public ::testing::TestWithParam<Required> {};

TEST_P(RequiredImage, IsInTheTableAndBuiltWithItsFrames)
{
    const Required& want = GetParam();
    const SkinImage* image = findInTable(want.file);
    ASSERT_NE(image, nullptr) << want.file << " is not drawn by the generator";
    // The table must agree with what the controls ask for before the built file itself is checked.
    EXPECT_EQ(image->frames, want.frames);
    EXPECT_EQ(image->strip, want.strip);

    // The file is read as built and checked against the required sizes, not against the table's
    // own width and height.
    SurfacePtr png = loadPng(SkinDir + want.file);
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS) << want.file;
    int width = cairo_image_surface_get_width(png.get());
    int height = cairo_image_surface_get_height(png.get());
    int along = want.strip == Strip::Across ? width : height;
    // Worked example: main_sysbtn_close.png has 4 frames Across with 30 x 30 frames, so the file
    // must be 120 x 30. 120 % 4 is 0, and 120 / 4 gives 30.
    EXPECT_EQ(along % want.frames, 0) << want.file << " does not split into " << want.frames << " frames";
    // Frames laid Across split the width and keep the full height. Frames laid Down split the
    // height and keep the full width.
    int frameWidth = want.strip == Strip::Across ? width / want.frames : width;
    int frameHeight = want.strip == Strip::Down ? height / want.frames : height;
    if (want.frameWidth) {
        EXPECT_EQ(frameWidth, want.frameWidth) << want.file;
    }
    if (want.frameHeight) {
        EXPECT_EQ(frameHeight, want.frameHeight) << want.file;
    }
}

INSTANTIATE_TEST_SUITE_P(Skin, RequiredImage, ::testing::ValuesIn(RequiredImages),
                         [](const ::testing::TestParamInfo<Required>& info) {
                             std::string name = info.param.file;
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes _. For example, icon/tab_home.png becomes
                             // icon_tab_home_png.
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(SkinTable, NamesEveryFileOnce)
{
    std::set<std::string> seen;
    // insert returns false as its second value on a repeat, and the message then names the
    // duplicate.
    for (const auto& image : table())
        EXPECT_TRUE(seen.insert(image.file).second) << image.file << " appears twice";
}

// Every PNG of the table as written: decodable, the table's size, whole frames, and no
// two neighbouring states drawn alike (a painter that ignores its frame shows that).
TEST(SkinTable, EveryPngIsBuiltAtItsSizeWithDistinctFrames)
{
    for (const auto& image : table()) {
        // GIF and ICO entries are checked by their own tests.
        if (image.format != Format::Png)
            continue;
        SCOPED_TRACE(image.file);
        SurfacePtr png = loadPng(SkinDir + image.file);
        ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(png.get()), image.width);
        ASSERT_EQ(cairo_image_surface_get_height(png.get()), image.height);
        int along = image.strip == Strip::Across ? image.width : image.height;
        ASSERT_EQ(along % image.frames, 0);

        // The PNG is painted onto a fresh ARGB32 surface so its pixels can be read in one known
        // layout, whatever format the PNG loaded in. The flush makes the drawn pixels visible
        // through the data pointer.
        SurfacePtr pixels(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height),
                          cairo_surface_destroy);
        cairo_t* cr = cairo_create(pixels.get());
        cairo_set_source_surface(cr, png.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(pixels.get());
        const auto* data = cairo_image_surface_get_data(pixels.get());
        const int stride = cairo_image_surface_get_stride(pixels.get());
        // Copies one frame row by row. stride is the byte length of a surface row and each ARGB32
        // pixel takes 4 bytes. For example, frame 2 of 30-pixel-wide Across frames starts at x0 =
        // 60, which is byte 240 of each row.
        auto frameBytes = [&](int frame) {
            std::string bytes;
            int x0 = image.strip == Strip::Across ? frame * image.frameWidth() : 0;
            int y0 = image.strip == Strip::Down ? frame * image.frameHeight() : 0;
            for (int y = 0; y < image.frameHeight(); ++y)
                bytes.append(reinterpret_cast<const char*>(data + (y0 + y) * stride + x0 * 4), image.frameWidth() * 4);
            return bytes;
        };
        // Frame 0 needs at least one non-zero byte, and each frame must differ from the frame
        // before it. Frames that are not neighbours may still match.
        EXPECT_NE(frameBytes(0).find_first_not_of('\0'), std::string::npos) << "frame 0 is empty";
        for (int i = 1; i < image.frames; ++i)
            EXPECT_TRUE(frameBytes(i - 1) != frameBytes(i)) << "frames " << i - 1 << " and " << i << " are the same";
    }
}

TEST(SkinFiles, MousePictureOfEveryLayoutFillsTheButtonsPicture)
{
    for (const auto& name : mousePictureNames()) {
        SCOPED_TRACE(name);
        SurfacePtr png = loadPng(SkinDir + "mouse/" + name);
        ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
        // Every mouse picture must be exactly 500 x 360.
        EXPECT_EQ(cairo_image_surface_get_width(png.get()), 500);
        EXPECT_EQ(cairo_image_surface_get_height(png.get()), 360);
    }
}

struct Animation {
    const char* file;
    int width;
    int height;
};

class AnimatedGif : public ::testing::TestWithParam<Animation> {};

TEST_P(AnimatedGif, HasSeveralFramesAtItsSize)
{
    const Animation& want = GetParam();
    int error = 0;
    GifFileType* gif = DGifOpenFileName((SkinDir + want.file).c_str(), &error);
    // On an open failure giflib reports the reason through error, which GifErrorString turns into
    // text.
    ASSERT_NE(gif, nullptr) << want.file << ": " << GifErrorString(error);
    // DGifSlurp reads every frame, which fills ImageCount and SavedImages for the checks below.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, want.width);
    EXPECT_EQ(gif->SHeight, want.height);
    // Needs at least four frames. Each must have a positive delay from its graphics control block
    // and the full canvas width.
    EXPECT_GE(gif->ImageCount, 4);
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_GT(control.DelayTime, 0) << "frame " << i;
        EXPECT_EQ(gif->SavedImages[i].ImageDesc.Width, want.width);
    }
    DGifCloseFile(gif, &error);
}

INSTANTIATE_TEST_SUITE_P(Skin, AnimatedGif,
                         ::testing::Values(Animation{"loading.gif", 100, 100},
                                           Animation{"loading/loading.gif", 232, 58}));

// Little-endian reads where the byte at at is the lowest. The caller must make sure 2 or 4 bytes
// exist from at.
uint32_t le16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

TEST(SkinFiles, ProgramIconHoldsEverySizeWithAPngAt256)
{
    std::string ico = readFile(SkinDir + "Corvid.ico");
    // The ICO header is a reserved 0, the type, then the image count, which must equal
    // iconSizes().size(). The 16-byte directory entries follow from byte 6.
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le16(ico, 0), 0u);
    EXPECT_EQ(le16(ico, 2), 1u);  // icon, not cursor
    const auto& sizes = skins::iconSizes();
    ASSERT_EQ(le16(ico, 4), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        size_t entry = 6 + 16 * i;
        ASSERT_LE(entry + 16, ico.size());
        // ICO stores a side length in one byte, with 0 meaning 256.
        int side = uint8_t(ico[entry]) == 0 ? 256 : uint8_t(ico[entry]);
        EXPECT_EQ(side, sizes[i]);
        // Bytes 8 and 12 of an entry hold the image's data length and its offset from the start of
        // the file.
        uint32_t length = le32(ico, entry + 8), offset = le32(ico, entry + 12);
        ASSERT_LE(static_cast<size_t>(offset) + length, ico.size()) << "picture " << i << " runs past the file";
        // The 256 image must be PNG data that begins with the PNG signature. Smaller images must
        // be DIBs, whose header begins with its own size of 40.
        if (side == 256) {
            EXPECT_EQ(ico.compare(offset, 8, "\x89PNG\r\n\x1a\n"), 0);
        } else {
            EXPECT_EQ(le32(ico, offset), 40u) << "picture " << i << " is not a DIB";
        }
    }
}

TEST(SkinFiles, FontFolderHoldsTheOpenSansFilesTheToolkitLoads)
{
    for (const char* file : {"OpenSans-Regular.ttf", "OpenSans-Light.ttf", "OpenSans-Semibold.ttf",
                             "OpenSans-ExtraBold.ttf"}) {
        std::string font = readFile(ProgramDir + "font/" + file);
        ASSERT_GE(font.size(), 4u) << file;
        // Each font file must begin with the TrueType version bytes.
        EXPECT_EQ(font.compare(0, 4, std::string("\0\1\0\0", 4)), 0) << file << " is not a TrueType font";
    }
}

// A file that cannot be written is reported, whatever the format, and leaves nothing.
TEST(SkinWriters, ReportAFolderThatCannotBeMade)
{
    corvid::testing::TempDir dir;
    // A regular file named blocker stops any folder from being made beneath it, so writing
    // blocker/sub/x must fail for every format.
    fs::path blocker = dir.Write("blocker", "a file where a folder should be");
    for (Format format : {Format::Png, Format::Gif, Format::Ico}) {
        // An 8 x 8 image with two frames and a painter that draws nothing, since only the failure
        // is checked.
        SkinImage image{"x", 8, 8, 2, Strip::Across, format, [](cairo_t*, int, int, int) {}};
        std::string path = (blocker / "sub" / "x").string();
        EXPECT_FALSE(skins::writeSkinImage(image, path)) << static_cast<int>(format);
        // No file is left at the target path after the failed write.
        EXPECT_FALSE(fs::exists(path));
    }
}

}  // namespace
