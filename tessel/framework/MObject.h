#pragma once
// The root of every toolkit object that takes part in notifications and repaint requests.

#include "tessel/base/Types.h"

namespace Tessel {

class MControl;

class MObject {
 public:
  MObject() = default;
  virtual ~MObject() = default;
  MObject(const MObject&) = delete;
  MObject& operator=(const MObject&) = delete;

  // 1 when GetClassNameW() is exactly `name`; 0 for objects without a class name.
  virtual int IsClass(const wchar_t* name);
  virtual const wchar_t* GetClassNameW() const { return nullptr; }
  virtual const wchar_t* GetObjectClass() { return nullptr; }
  virtual const wchar_t* BaseObjectClassName() { return nullptr; }
  // The notification entry point: (control id, code, wParam, lParam).
  virtual LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam);
  // The repaint-request entry point.
  virtual LONG OnControlUpdate(CRect rect, int redraw, MControl* control);
};

}  // namespace Tessel
