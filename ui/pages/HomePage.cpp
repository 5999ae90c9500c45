/*
 * Find locates a built control through the page's rows. The home page supplies its rows and a
 * one-entry handler table that passes a device-selector press to the host.
 */
#include "ui/pages/Pages.h"

namespace corvid::ui {

MControl* PageController::Find(uint32_t id) const {
  const auto rows = Rows();
  // Rows and controls_ are parallel by index. The first row with the id wins, and the loop stops
  // at the shorter of the two.
  for (size_t i = 0; i < rows.size() && i < controls_.size(); ++i)
    if (rows[i].id == id) return controls_[i];
  return nullptr;
}

namespace {

const ControlRow kHomeRows[] = {
    {.id = 55, .cls = L"MText", .place = P(X0(), At(280), X0(350), At(318)), .text = 61, .colour = 0xFFC8C8C8,
     .size = 20, .bold = true, .centred = true},
    {.id = 56, .cls = L"CDeviceCtrl", .place = P(X0(), At(318), X0(350), At(538)), .skin = L"img_device_state.png",
     .frames = 4, .colour = 0xFF0FA8FD, .size = 20, .bold = true},
    {.id = 58, .cls = L"MText", .place = P(At(10), H(-40), At(170), H(-5)), .colour = 0xFF969696, .size = 18,
     .bold = true},
    {.id = 57, .cls = L"MText", .place = P(G(-350), H(-40), G(350), H(-5)), .colour = 0xFF969696, .size = 18,
     .centred = true},
};

const HandlerRow<HomePage> kHomeHandlers[] = {
    {HomePage::kDeviceSelector, kCodePress, &HomePage::DeviceChosen},
};

}  // namespace

std::span<const ControlRow> HomePage::Rows() const { return kHomeRows; }

bool HomePage::Handle(const Notification& n) { return Dispatch<HomePage>(*this, kHomeHandlers, n); }

void HomePage::DeviceChosen(const Notification&) { host_.OnDeviceChosen(); }

}  // namespace corvid::ui
