/*
 * Keeps icons in insertion order as entries of id, path and owned image, loaded through MRender.
 * Lookups go by vector position or by the first entry with a given id. Drawing cuts one state out
 * of an icon strip and centres it at the list's draw size.
 */
#include "tessel/render/MImageList.h"

#include "tessel/render/MRender.h"

namespace Tessel {

int MImageList::AddImage(const wchar_t* path, int id, int) { return InsertImage(-1, path, id); }

int MImageList::InsertImage(int index, const wchar_t* path, int id, int) {
  if (!path) return 0;
  auto image = MRender::LoadImageFromFile(path);
  if (!image) return 0;
  _M_IAMGELIST item{id, path, std::move(image)};
  // An index of -1 or one past the end appends, so AddImage always lands last; a failed load above
  // leaves the list unchanged.
  if (index < 0 || index >= GetImageCount()) m_items.push_back(std::move(item));
  else m_items.insert(m_items.begin() + index, std::move(item));
  return 1;
}

void MImageList::DrawItemIcon(HDC dc, CRect rect, int index) { DrawItemIcon(dc, rect, index, 0); }

void MImageList::DrawItemIcon(HDC dc, CRect rect, int index, int state) {
  Image* image = GetItemImageData(index);
  if (!image) return;
  // Icons with several states hold them side by side, each a drawing-size square.
  const int frames = std::max(1, image->GetWidth() / std::max(1, image->GetHeight()));
  const int fw = image->GetWidth() / frames;
  const CPoint at = MRender::GetOriginPoint(rect.Width(), rect.Height(), m_size.cx, m_size.cy, 1, 4);
  // The state is capped at the last frame: a 64×16 strip gives 4 frames 16 wide, so state 5 draws
  // x 48..64, scaled into an m_size box centred in rect.
  MRender::DrawImage(dc, image, CRect(rect.left + at.x, rect.top + at.y, rect.left + at.x + m_size.cx, rect.top + at.y + m_size.cy),
                     std::min(state, frames - 1) * fw, 0, fw, image->GetHeight());
}

Image* MImageList::GetItemImageData(int index) {
  return index >= 0 && index < GetImageCount() ? m_items[index].image.get() : nullptr;
}

// With repeated ids the first entry wins, here and in GetImagePathByID.
Image* MImageList::GetImageDataByID(int id) {
  for (auto& item : m_items)
    if (item.id == id) return item.image.get();
  return nullptr;
}

CString MImageList::GetImagePath(int index) { return index >= 0 && index < GetImageCount() ? m_items[index].path : CString(); }

CString MImageList::GetImagePathByID(int id) {
  for (auto& item : m_items)
    if (item.id == id) return item.path;
  return CString();
}

}  // namespace Tessel
