#pragma once
// A small list of icons drawn at one size, addressed by index or id.

#include <memory>
#include <vector>

#include "tessel/render/Image.h"

namespace Tessel {

class MImageList {
 public:
  struct _M_IAMGELIST {
    int id = 0;
    CString path;
    std::unique_ptr<Image> image;
  };

  // 1 when the image was loaded and added.
  int AddImage(const wchar_t* path, int id, int = 0);
  int InsertImage(int index, const wchar_t* path, int id, int = 0);
  void DrawItemIcon(HDC dc, CRect rect, int index);
  void DrawItemIcon(HDC dc, CRect rect, int index, int state);
  void SetDrawImgSize(int cx, int cy) { m_size = {cx, cy}; }
  CSize GetIconSize() const { return m_size; }
  Image* GetItemImageData(int index);
  Image* GetImageDataByID(int id);
  CString GetImagePath(int index);
  CString GetImagePathByID(int id);
  int GetImageCount() const { return static_cast<int>(m_items.size()); }
  void DelAllImages() { m_items.clear(); }

 private:
  std::vector<_M_IAMGELIST> m_items;
  CSize m_size{16, 16};
};

}  // namespace Tessel
