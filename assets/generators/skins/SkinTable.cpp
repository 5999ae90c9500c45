/*
 * Builds the table of skin images that the generator writes and the skin tests check. Each add*
 * helper appends one group, and skinTable calls them in a fixed order: window, header, tab,
 * control, tile, then device images. The local helpers png, rows and gif fill in the strip
 * direction and format, and the icon entry is built directly with Format::Ico. The widths and
 * heights are of the whole file, so SkinImage::frameWidth and frameHeight divide them back into
 * single frames. The mouse pictures are the only entries whose names come from the caller.
 */
#include "SkinTable.h"

#include "Painters.h"

namespace skins {

namespace {

// Frames sit side by side, so frameWidth is width / frames; e.g. the 4 * 30 = 120 wide system
// button gives four 30-pixel frames.
SkinImage png(std::string file, int width, int height, int frames, Painter paint)
{
    return {std::move(file), width, height, frames, Strip::Across, Format::Png, std::move(paint)};
}

// Frames are stacked, so frameHeight is height / frames and each frame keeps the full width; e.g.
// the slider track is two 200 x 8 rows.
SkinImage rows(std::string file, int width, int height, int frames, Painter paint)
{
    return {std::move(file), width, height, frames, Strip::Down, Format::Png, std::move(paint)};
}

// Strip::Across is set here, but frameWidth divides only for Png, so every GIF frame is the full
// width x height picture; the frames follow each other in time.
SkinImage gif(std::string file, int width, int height, int frames, Painter paint)
{
    return {std::move(file), width, height, frames, Strip::Across, Format::Gif, std::move(paint)};
}

// Sizes follow the places the images are shown in: a strip of n frames is n times the
// control's size, so the toolkit draws each frame without scaling.
void addWindowImages(std::vector<SkinImage>& t)
{
    t.push_back(png("main_bkg.png", 1200, 720, 1, mainBackground()));
    t.push_back(png("bk_prompt.png", 380, 200, 1, promptBackground()));
    t.push_back(png("logo/logo.png", 200, 50, 1, wordmarkLogo()));
    t.push_back(png("logo/logo_loading.png", 160, 40, 1, wordmarkLogo()));
    // The home logo is named under both folders: the window starts with one and the
    // page switch shows the other.
    t.push_back(png("logo/bg_logo1.png", 180, 120, 1, homeLogo()));
    t.push_back(png("icon/bg_logo1.png", 180, 120, 1, homeLogo()));
    // Four state frames each; systemButton maps the frame index to a state through stateOf.
    t.push_back(png("main_sysbtn_close.png", 4 * 30, 30, 4, systemButton(Glyph::Close, true)));
    t.push_back(png("main_sysbtn_min.png", 4 * 30, 30, 4, systemButton(Glyph::Minimise, false)));
    t.push_back(png("main_sysbtn_website.png", 4 * 30, 30, 4, systemButton(Glyph::Globe, false)));
    // The same close painter at other sizes; it scales its glyph from the frame width.
    t.push_back(png("sysbtn_close.png", 4 * 20, 20, 4, systemButton(Glyph::Close, true)));
    t.push_back(png("img_sys_close.png", 4 * 24, 24, 4, systemButton(Glyph::Close, true)));
    t.push_back(png("img_tip_bk.png", 40, 40, 1, tipBackground()));
    t.push_back(png("img_tip_arrow_left.png", 8, 16, 1, tipArrow(Side::Left)));
    t.push_back(png("img_tip_arrow_right.png", 8, 16, 1, tipArrow(Side::Right)));
    t.push_back(png("img_tip_arrow_top.png", 16, 8, 1, tipArrow(Side::Top)));
    // The same emblem is written as a 256-pixel PNG and as an icon file; for the icon, writeIco
    // renders once per iconSizes entry rather than at the 256 x 256 given here.
    t.push_back(png("Corvid.png", 256, 256, 1, programIcon()));
    t.push_back({"Corvid.ico", 256, 256, 1, Strip::Across, Format::Ico, programIcon()});
}

void addHeaderImages(std::vector<SkinImage>& t)
{
    t.push_back(png("icon/icon_battery_bkg.png", 54, 24, 1, batteryOutline()));
    t.push_back(png("icon/icon_batteryvalue.png", 54, 24, 1, batteryFill()));
    t.push_back(png("icon/icon_charge.png", 14, 22, 1, chargeIcon()));
    t.push_back(png("icon/mode_usb.png", 40, 22, 1, connectionMode(Glyph::Usb, "USB")));
    t.push_back(png("icon/mode_24g.png", 40, 22, 1, connectionMode(Glyph::Wireless, "2.4G")));

    struct Page {
        const char* name;
        Glyph glyph;
    };
    // Each name becomes "icon/icon_<name>.png", e.g. "macro" gives "icon/icon_macro.png", a single
    // 200 x 50 frame.
    for (auto [name, glyph] : {Page{"mousekey", Glyph::Mouse}, Page{"macro", Glyph::Macro},
                               Page{"pointer", Glyph::Crosshair}, Page{"lightmode", Glyph::Light},
                               Page{"config", Glyph::Gear}, Page{"keyboard", Glyph::Keyboard}})
        t.push_back(png(std::string("icon/icon_") + name + ".png", 200, 50, 1, pageHeader(glyph)));
}

void addTabIcons(std::vector<SkinImage>& t)
{
    struct Tab {
        const char* name;
        Glyph glyph;
    };
    // Files are "icon/tab_<name>.png", four 60 x 60 state frames each, so they cannot clash with
    // the header icons.
    for (auto [name, glyph] : {Tab{"home", Glyph::Home}, Tab{"customkey", Glyph::Keycap}, Tab{"macro", Glyph::Macro},
                               Tab{"light", Glyph::Light}, Tab{"config", Glyph::Gear}, Tab{"mousekey", Glyph::Mouse},
                               Tab{"mousedpi", Glyph::Gauge}})
        t.push_back(png(std::string("icon/tab_") + name + ".png", 4 * 60, 60, 4, tabIcon(glyph)));
}

void addControlImages(std::vector<SkinImage>& t)
{
    t.push_back(png("btn_apply.png", 4 * 100, 34, 4, applyButton()));
    t.push_back(png("btn_checkbox.png", 8 * 20, 20, 8, checkBox()));
    t.push_back(png("btn_radiobox.png", 8 * 20, 20, 8, radioBox()));
    t.push_back(png("btn_direction_left.png", 8 * 30, 30, 8, directionRadio(Glyph::ArrowLeft)));
    t.push_back(png("btn_direction_right.png", 8 * 30, 30, 8, directionRadio(Glyph::ArrowRight)));
    t.push_back(png("btn_colorful.png", 4 * 30, 30, 4, colourfulButton()));
    t.push_back(png("img_combobox.png", 4 * 120, 34, 4, comboBox()));
    t.push_back(png("img_edit.png", 4 * 60, 30, 4, editField()));
    // Two 200 x 8 rows stacked in one 16-pixel-high file.
    t.push_back(rows("img_slider_back.png", 200, 2 * 8, 2, sliderTrack()));
    t.push_back(png("img_thumb.png", 4 * 16, 27, 4, sliderThumb()));
    // The vertical bar has three 5 x 40 frames side by side; the horizontal one below stacks three
    // 40 x 5 rows instead.
    t.push_back(png("img_scroll_v.png", 3 * 5, 40, 3, scrollBar(true)));
    t.push_back(rows("img_scroll_h.png", 40, 3 * 5, 3, scrollBar(false)));
    t.push_back(png("img_spin_up.png", 4 * 16, 12, 4, spinButton(Glyph::ChevronUp)));
    t.push_back(png("img_spin_down.png", 4 * 16, 12, 4, spinButton(Glyph::ChevronDown)));
    t.push_back(png("img_palette_thumb.png", 12, 12, 1, paletteThumb()));
    // Two 16 x 16 frames.
    t.push_back(png("icon/icon_circle.png", 2 * 16, 16, 2, listMarker()));

    struct Tool {
        const char* file;
        Glyph glyph;
    };
    // Several files share a glyph (Trash, the chevrons), so the file name, not the glyph, tells
    // the entries apart; each is four 20 x 20 frames.
    for (auto [file, glyph] : {Tool{"imgbtn_import.png", Glyph::Import}, Tool{"imgbtn_export.png", Glyph::Export},
                               Tool{"imgbtn_add.png", Glyph::Plus}, Tool{"imgbtn_del.png", Glyph::Trash},
                               Tool{"imgbtn_edit.png", Glyph::Pencil}, Tool{"btn_record_up.png", Glyph::ChevronUp},
                               Tool{"btn_record_down.png", Glyph::ChevronDown},
                               Tool{"btn_record_del.png", Glyph::Trash}, Tool{"btn_record_time.png", Glyph::Clock}})
        t.push_back(png(file, 4 * 20, 20, 4, imageButton(glyph)));
}

// The function tiles of the key grid, in grid order.
void addTileIcons(std::vector<SkinImage>& t)
{
    struct Tile {
        const char* name;
        Glyph glyph;
    };
    // Every tile is one 20 x 20 frame named "icon/icon_<name>.png".
    for (auto [name, glyph] :
         {Tile{"pc", Glyph::Monitor}, Tile{"cal", Glyph::Calculator}, Tile{"email", Glyph::Mail},
          Tile{"multimedia", Glyph::Note}, Tile{"playpause", Glyph::PlayPause}, Tile{"stop", Glyph::Stop},
          Tile{"pre", Glyph::Previous}, Tile{"next", Glyph::Next}, Tile{"vol_down", Glyph::VolumeDown},
          Tile{"vol_up", Glyph::VolumeUp}, Tile{"vol_mute", Glyph::Mute}, Tile{"home", Glyph::Home},
          Tile{"web_refresh", Glyph::Refresh}, Tile{"web_stop", Glyph::StopCircle},
          Tile{"web_backward", Glyph::ArrowLeft}, Tile{"web_foreward", Glyph::ArrowRight},
          Tile{"favorites", Glyph::Star}, Tile{"web_search", Glyph::Search}})
        t.push_back(png(std::string("icon/icon_") + name + ".png", 20, 20, 1, tileIcon(glyph)));
}

void addDeviceImages(std::vector<SkinImage>& t, const std::vector<std::string>& mousePictureNames)
{
    t.push_back(png("img_device_state.png", 4 * 350, 38, 4, deviceRow()));
    t.push_back(png("img_key_bkg.png", 2 * 66, 26, 2, calloutLabel()));
    t.push_back(png("img_circlepalette.png", 140, 140, 1, colourWheel()));
    // One 500 x 360 entry per caller name, used as given under "mouse/", so the name must carry
    // its extension; an empty list adds no mouse pictures.
    for (const auto& name : mousePictureNames)
        t.push_back(png("mouse/" + name, 500, 360, 1, mousePicture()));
    // Twelve 100 x 100 frames played in time.
    t.push_back(gif("loading.gif", 100, 100, 12, busySpinner()));
    t.push_back(gif("loading/loading.gif", 232, 58, 12, loadingBar()));
}

}  // namespace

// The order of these calls is the order of the returned table.
std::vector<SkinImage> skinTable(const std::vector<std::string>& mousePictureNames)
{
    std::vector<SkinImage> table;
    addWindowImages(table);
    addHeaderImages(table);
    addTabIcons(table);
    addControlImages(table);
    addTileIcons(table);
    addDeviceImages(table, mousePictureNames);
    return table;
}

const std::vector<int>& iconSizes()
{
    // Built once on first call and shared; writeIco walks it in this order, pairing each picture
    // with its size by index.
    static const std::vector<int> sizes{16, 24, 32, 48, 256};
    return sizes;
}

}  // namespace skins
