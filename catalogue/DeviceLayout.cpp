/*
 * Reads a model's layout file into a DeviceLayout and derives a profile's starting rows from it.
 * LoadDeviceLayout loads the file, then takes function, firmware and light, and for mouse types
 * only, the picture and the buttons. ReadLight and ReadButtons fill their parts and report to the
 * optional view. Button names and function labels are stored as number texts and shown through the
 * TextLookup. LightModeTemplates, FactoryAssignment and DefaultButtonAssignments turn the stored
 * layout into light and key assignment records. FindLayoutButton returns pointers into
 * layout.buttons.
 */
#include "catalogue/DeviceLayout.h"

#include "catalogue/XmlAttributes.h"
#include "platform/Text.h"
#include "xml/XmlDocument.h"

namespace corvid {

using detail::DecimalAttrib;

namespace {

std::wstring LookUp(const TextLookup& text, const std::wstring& number) {
  // Resolves the leading number of the stored text; an empty lookup gives an empty label.
  return text ? text(ParseLeadingInt(number)) : std::wstring();
}

void ReadLight(XmlDocument& doc, bool mouse, LayoutView* view, DeviceLayout& layout) {
  // Only the value exactly 1 counts as true; for example, "2" gives false.
  layout.rgb_keyboard = DecimalAttrib(doc, L"rgb_keyboard") == 1;
  layout.show_sleeptime = DecimalAttrib(doc, L"show_sleeptime") == 1;
  layout.default_mode = DecimalAttrib(doc, L"default_mode");
  layout.default_brightness = DecimalAttrib(doc, L"default_brightness");
  layout.default_speed = DecimalAttrib(doc, L"default_speed");
  // For a keyboard-family type the maxima are not read, and the previous values stay in the
  // layout.
  if (mouse) {
    layout.brightness_max = DecimalAttrib(doc, L"brightness_max");
    layout.speed_max = DecimalAttrib(doc, L"speed_max");
    if (view) view->SetLightMaxima(layout.brightness_max, layout.speed_max);
  }
  // Cleared only when a light element exists; without one, the previous model's modes remain.
  layout.light_modes.clear();
  doc.IntoElem();
  while (doc.FindElem(L"info")) {
    layout.light_modes.push_back(
        {doc.GetAttrib(L"name"), DecimalAttrib(doc, L"mode"), DecimalAttrib(doc, L"attribute")});
  }
  doc.OutOfElem();
}

void ReadButtons(XmlDocument& doc, LayoutView* view, const TextLookup& text, DeviceLayout& layout) {
  // The view and the list are both emptied before the first key, so callouts of two models never
  // mix.
  if (view) view->ClearButtons();
  layout.buttons.clear();
  doc.IntoElem();
  while (doc.FindElem(L"key")) {
    LayoutButton button;
    button.name = doc.GetAttrib(L"name");
    button.key_value = DecimalAttrib(doc, L"key_value");
    button.direction = DecimalAttrib(doc, L"direction");
    const CalloutLine callout = SplitCalloutRect(doc.GetAttrib(L"rect"));
    button.callout_start = callout.start;
    button.callout_end = callout.end;
    button.func_desc = doc.GetAttrib(L"func_desc");
    button.func_type = DecimalAttrib(doc, L"func_type");
    button.func_value = DecimalAttrib(doc, L"func_value");
    if (view) {
      // Looked up once and used for both the callout and the list row.
      const std::wstring name = LookUp(text, button.name);
      view->AddButtonCallout(name, button.key_value, button.direction, button.callout_start, button.callout_end);
      view->AddButtonListItem(name, LookUp(text, button.func_desc), button.key_value);
    }
    // Moved only after the view calls, which read its fields.
    layout.buttons.push_back(std::move(button));
  }
  doc.OutOfElem();
}

}  // namespace

DataFileResult LoadDeviceLayout(const std::wstring& path, int32_t device_type, LayoutView* view,
                                const TextLookup& text, DeviceLayout& layout) {
  // Runs before the load, so even a missing file leaves no firmware address behind, while
  // firmware_file and firmware_version keep their old values.
  layout.firmware_url.clear();
  XmlDocument doc;
  const DataFileResult loaded = detail::LoadDataFile(doc, path);
  if (loaded != DataFileResult::kLoaded) return loaded;
  if (!doc.FindElem(L"device.info")) return DataFileResult::kNoRoot;
  doc.IntoElem();

  // Set only when the element exists; otherwise the earlier value stays.
  if (doc.FindElem(L"function")) layout.function_value = DecimalAttrib(doc, L"value");
  if (doc.FindElem(L"firmware")) {
    layout.firmware_url = doc.GetAttrib(L"url");
    layout.firmware_file = doc.GetAttrib(L"file");
    layout.firmware_version = doc.GetAttrib(L"version");
  }
  const bool mouse = IsMouseDeviceType(device_type);
  if (doc.FindElem(L"light")) ReadLight(doc, mouse, view, layout);
  // Non-mouse types stop here, so mouse_image and buttons keep whatever they held.
  if (!mouse) return DataFileResult::kLoaded;

  if (doc.FindElem(L"mouse_image")) {
    layout.mouse_image = doc.GetAttrib(L"file_name");
    if (view) view->ShowMouseImage(L"mouse/" + layout.mouse_image);
  }
  if (doc.FindElem(L"mouse_key")) ReadButtons(doc, view, text, layout);
  return DataFileResult::kLoaded;
}

std::wstring LayoutFilePath(const std::wstring& program_folder, const std::wstring& device_info) {
  // Rejects empty, "." and "..", and any text containing a slash, a backslash or a NUL; the
  // explicit length 3 keeps the NUL inside the set. For example, "m1" becomes folder +
  // "layouts/m1.xml", while "../x" gives an empty path.
  const bool names_a_file = !device_info.empty() && device_info != L"." && device_info != L".." &&
                            device_info.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
  if (!names_a_file) return {};
  return program_folder + L"layouts/" + device_info + L".xml";
}

CalloutLine SplitCalloutRect(const std::wstring& rect) {
  // A missing "#" cuts at -1: nothing before it, everything after it.
  const auto split = [](const std::wstring& text) {
    const size_t cut = text.find(L'#');
    if (cut == std::wstring::npos) return std::pair<int32_t, std::wstring>(0, text);
    return std::pair<int32_t, std::wstring>(ParseLeadingInt(text.substr(0, cut)), text.substr(cut + 1));
  };
  const auto [x1, after_x1] = split(rect);
  const auto [x2, after_x2] = split(after_x1);
  const int32_t y = ParseLeadingInt(after_x2);
  return {{x1, y}, {x2, y}};
}

// Each mode gets the same default brightness and speed and the template colour constants; only the
// name, mode and config_func differ.
std::vector<LightRecord> LightModeTemplates(const DeviceLayout& layout, int32_t profile) {
  std::vector<LightRecord> templates;
  templates.reserve(layout.light_modes.size());
  for (const LayoutLightMode& mode : layout.light_modes) {
    LightRecord record;
    record.profile = profile;
    record.name = mode.name;
    record.mode = mode.mode;
    record.brightness = layout.default_brightness;
    record.speed = layout.default_speed;
    record.colorful = kTemplateColorful;
    record.color_value = kTemplateColor;
    record.config_func = mode.config_func;
    templates.push_back(std::move(record));
  }
  return templates;
}

KeyAssignmentRecord FactoryAssignment(const LayoutButton& button) {
  KeyAssignmentRecord record;
  // key_code and layout_value both start as the button's key value.
  record.key_code = button.key_value;
  record.layout_value = button.key_value;
  record.layout_desc = button.name;
  record.macro_type = button.func_type;
  record.macro_value = button.func_value;
  record.macro_desc = button.func_desc;
  return record;
}

std::vector<KeyAssignmentRecord> DefaultButtonAssignments(const DeviceLayout& layout) {
  std::vector<KeyAssignmentRecord> records;
  records.reserve(layout.buttons.size());
  for (const LayoutButton& button : layout.buttons) records.push_back(FactoryAssignment(button));
  return records;
}

const LayoutButton* FindLayoutButton(const DeviceLayout& layout, int32_t key_value) {
  for (const LayoutButton& button : layout.buttons) {
    // The pointer is into layout.buttons and is invalid after the next ReadButtons clears that
    // vector.
    if (button.key_value == key_value) return &button;
  }
  return nullptr;
}

}  // namespace corvid
