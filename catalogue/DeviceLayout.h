#pragma once
// A model's layout file: its firmware package, lighting capabilities and light modes, the
// picture of the mouse and its buttons with their callouts and factory functions. The
// file is named by the device_info of the model's catalogue row and is read whenever a
// model is selected and after the settings were restored to defaults.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/DataFileResult.h"
#include "catalogue/DeviceModeEntry.h"
#include "catalogue/LayoutView.h"
#include "store/Records.h"

namespace corvid {

// What every light mode template starts with: colour red 15, green 168, blue 253 as
// 0x00BBGGRR, and colour scheme 7, which none of the seven scheme buttons stands for.
inline constexpr int32_t kTemplateColor = 0x00FDA80F;
inline constexpr int32_t kTemplateColorful = 7;

struct LayoutLightMode {
  std::wstring name;        // text number of the mode's label, as written
  int32_t mode = 0;         // light mode number, from 1
  int32_t config_func = 0;  // which controls the mode uses and which live effect it is
};

struct LayoutButton {
  std::wstring name;  // text number of the button's name, as written
  int32_t key_value = 0;
  int32_t direction = 0;  // 1: label right of the callout end; otherwise left of its start
  LayoutPoint callout_start;
  LayoutPoint callout_end;
  std::wstring func_desc;  // text number of the factory function's label, as written
  int32_t func_type = 0;
  int32_t func_value = 0;
};

// The layout as the main window keeps it. Reading a file replaces only the parts that the
// file has, so a layout without buttons keeps the previous model's buttons.
struct DeviceLayout {
  int32_t function_value = 0;
  std::wstring firmware_url;  // base address of the firmware update check
  std::wstring firmware_file;
  std::wstring firmware_version;

  bool rgb_keyboard = false;
  bool show_sleeptime = false;
  int32_t default_mode = 0;  // made active when a profile's light rows are first created
  int32_t default_brightness = 0;
  int32_t default_speed = 0;
  int32_t brightness_max = 0;  // mouse models only
  int32_t speed_max = 0;
  std::vector<LayoutLightMode> light_modes;

  std::wstring mouse_image;  // file name under the skin folder's "mouse/"
  std::vector<LayoutButton> buttons;
};

// Language text by number; the main window passes Text.
using TextLookup = std::function<std::wstring(int)>;

// Reads the layout at `path` into `layout`, choosing the variant by `device_type` and
// reporting to `view` (may be null). The firmware address is emptied first in every case;
// a file that cannot be used changes nothing else. Elements are found only in the order
// function, firmware, light, mouse_image, mouse_key. `text` gives the names shown for
// the buttons (empty texts when it is empty).
DataFileResult LoadDeviceLayout(const std::wstring& path, int32_t device_type, LayoutView* view,
                                const TextLookup& text, DeviceLayout& layout);

// program_folder + "layouts/" + device_info + ".xml"; empty when device_info is empty or
// would lead out of the layouts folder (it names a file, not a path).
std::wstring LayoutFilePath(const std::wstring& program_folder, const std::wstring& device_info);

// The callout of a `rect` attribute "x1#x2#y": from (x1, y) to (x2, y). A missing "#"
// leaves the number before it at 0 and passes the whole text on, so "75" is y alone.
struct CalloutLine {
  LayoutPoint start;
  LayoutPoint end;
};
CalloutLine SplitCalloutRect(const std::wstring& rect);

// The light rows a profile starts with: one per light mode of the layout, in order, with
// the layout's default brightness and speed.
std::vector<LightRecord> LightModeTemplates(const DeviceLayout& layout, int32_t profile);

// The factory function of every button as the assignment it stands for (no profile, no
// row id), in button order.
KeyAssignmentRecord FactoryAssignment(const LayoutButton& button);
std::vector<KeyAssignmentRecord> DefaultButtonAssignments(const DeviceLayout& layout);

// The button with that key value, or null.
const LayoutButton* FindLayoutButton(const DeviceLayout& layout, int32_t key_value);

}  // namespace corvid
