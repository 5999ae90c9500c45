#pragma once
// What the layout reader shows while it reads a model's layout file: the lighting page's
// slider maxima, the mouse picture and the buttons of the buttons page. The main window
// implements it with its controls; code without a window passes no view.

#include <cstdint>
#include <string>

namespace corvid {

struct LayoutPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const LayoutPoint&, const LayoutPoint&) = default;
};

class LayoutView {
 public:
  virtual ~LayoutView() = default;

  // Mouse models only: the maxima of the brightness and speed sliders.
  virtual void SetLightMaxima(int32_t brightness_max, int32_t speed_max) = 0;

  // The picture of the mouse, relative to the skin folder ("mouse/<file_name>").
  virtual void ShowMouseImage(const std::wstring& skin_path) = 0;

  // Empties the callouts on the picture and the button list, before the first button.
  virtual void ClearButtons() = 0;
  // A button's callout on the picture: the line from `start` to `end`, its label on the
  // side given by `direction`.
  virtual void AddButtonCallout(const std::wstring& name, int32_t key_value, int32_t direction,
                                LayoutPoint start, LayoutPoint end) = 0;
  // The button's row in the button list, with the text of its factory function.
  virtual void AddButtonListItem(const std::wstring& name, const std::wstring& function_text,
                                 int32_t key_value) = 0;
};

}  // namespace corvid
