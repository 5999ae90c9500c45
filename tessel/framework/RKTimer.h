#pragma once
// Periodic animation timers that run on their own thread, independent of the message loop.
// One process-wide timer thread calls every owner's OnMTimer.

#include <mutex>
#include <vector>

#include "tessel/base/Types.h"

namespace Tessel {

class RKTimer {
 public:
  struct Entry {
    UINT id = 0;
    CString name;
    int appTimer = 0;
  };

  RKTimer();
  // Stops every timer of this object and waits for a callback that is running right now.
  // A derived class whose OnMTimer touches its own members must call KillTimer() first.
  virtual ~RKTimer();
  RKTimer(const RKTimer&) = delete;
  RKTimer& operator=(const RKTimer&) = delete;

  virtual void OnMTimer(UINT id, CString name);
  virtual void OnMTimer(UINT id) = 0;

  // The timer id, 0 when no timer could be started (the entry is still recorded with id 0).
  UINT SetTimer(UINT ms, CString name, int appTimer);
  // The number of timers left.
  int KillTimer(UINT id);
  int KillTimer(const CString& name);
  void KillTimer();
  // A held timer stays set (same id) but does not tick until it is released; a tick already
  // running finishes.
  void HoldTimer(UINT id, bool held);
  int GetTimerIsRun(UINT id);
  int GetTimerIsRun(const CString& name);
  CString GetTimerName(UINT id);
  int IsAppTimer(UINT id);

  static RKTimer* GetFSTimer(UINT id);
  // Called on the timer thread for each tick.
  static void TimerCallProc(UINT id, RKTimer* owner);

  static int m_bIsTmierOK;
  static UINT m_uAccuracy;

 private:
  std::mutex m_lock;
  std::vector<Entry> m_entries;
};

}  // namespace Tessel
