/*
 * Runs every RKTimer's periodic timers on one detached, process-wide thread. RKTimer::SetTimer
 * registers a timer with TimerService and records an entry (id, name, app flag) in the object's
 * own list. The thread picks the earliest due, unheld timer, drops its lock and calls
 * TimerCallProc, which calls OnMTimer(id) and, for app timers, also OnMTimer(id, name). Stop
 * erases the timer and, unless called on the timer thread, waits until that id is no longer
 * running. A global set of live RKTimer objects lets GetFSTimer refuse owners that have already
 * been destroyed.
 */
#include "tessel/framework/RKTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <pthread.h>
#include <set>
#include <thread>

namespace Tessel {

int RKTimer::m_bIsTmierOK = 0;
UINT RKTimer::m_uAccuracy = 1;

namespace {

using Clock = std::chrono::steady_clock;

// The single timer thread. Stopping a timer waits for its running callback, so an owner
// never sees a tick after it killed the timer.
class TimerService {
 public:
  static TimerService& Instance() {
    // Never deleted, so the detached thread's `this` stays valid even during static destruction.
    static TimerService* service = new TimerService;  // lives until the process ends
    return *service;
  }

  UINT Start(UINT ms, RKTimer* owner) {
    std::lock_guard<std::mutex> g(mu_);
    if (!started_) {
      // The thread is started lazily by the first Start; Run blocks on mu_ until this Start
      // releases it.
      std::thread thread([this] {
        pthread_setname_np(pthread_self(), "tessel-timer");
        Run();
      });
      threadId_ = thread.get_id();
      thread.detach();
      started_ = true;
    }
    // Ids skip 0, which running_ and callers use as "none": after id 0xFFFFFFFF, nextId_ wraps to
    // 0 and is bumped to 1.
    const UINT id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    // A period of 0 ms becomes 1 ms; the first tick comes one period after Start.
    const auto period = std::chrono::milliseconds(std::max<UINT>(ms, 1));
    timers_[id] = {period, Clock::now() + period, owner, false};
    cv_.notify_all();
    return id;
  }

  // A held timer keeps its id but is never due; released, its next tick is a period away.
  void Hold(UINT id, bool held) {
    std::lock_guard<std::mutex> g(mu_);
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.held == held) return;
    it->second.held = held;
    if (!held) it->second.next = Clock::now() + it->second.period;
    cv_.notify_all();
  }

  void Stop(UINT id) {
    std::unique_lock<std::mutex> g(mu_);
    timers_.erase(id);
    // A callback that stops its own timer would otherwise wait on itself forever.
    if (std::this_thread::get_id() == threadId_) return;
    cv_.wait(g, [&] { return running_ != id; });
  }

  RKTimer* OwnerOf(UINT id) {
    std::lock_guard<std::mutex> g(mu_);
    auto it = timers_.find(id);
    return it == timers_.end() ? nullptr : it->second.owner;
  }

 private:
  struct Timer {
    Clock::duration period;
    Clock::time_point next;
    RKTimer* owner;
    bool held;
  };

  void Run() {
    std::unique_lock<std::mutex> g(mu_);
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (!it->second.held && (due == timers_.end() || it->second.next < due->second.next)) due = it;
      if (due == timers_.end()) {  // nothing runs: sleep until a timer starts or is released
        cv_.wait(g);
        continue;
      }
      const auto now = Clock::now();
      if (due->second.next > now) {
        // A copy: while this thread waits, Stop may erase the timer the deadline belongs to.
        const Clock::time_point deadline = due->second.next;
        // Wakes at the deadline or on any notify, then rescans, because timers may have been
        // added, held or erased meanwhile.
        cv_.wait_until(g, deadline);
        continue;
      }
      const UINT id = due->first;
      RKTimer* owner = due->second.owner;
      // A late tick is not repeated to catch up: with period 10, next 100 and now 135, next
      // becomes 110, which is still behind, so it is reset to 145.
      due->second.next += due->second.period;
      if (due->second.next < now) due->second.next = now + due->second.period;
      // Set before unlocking so that Stop, which erases under mu_, waits for this callback to
      // finish.
      running_ = id;
      g.unlock();
      RKTimer::TimerCallProc(id, owner);
      g.lock();
      running_ = 0;
      cv_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  bool started_ = false;
  std::thread::id threadId_;
  std::map<UINT, Timer> timers_;
  UINT nextId_ = 1;
  UINT running_ = 0;
};

std::mutex& ObjectsLock() {
  static std::mutex mu;
  return mu;
}
std::set<RKTimer*>& Objects() {
  static std::set<RKTimer*> objects;
  return objects;
}

}  // namespace

// Registered so that GetFSTimer can tell a live owner from a destroyed one.
RKTimer::RKTimer() {
  std::lock_guard<std::mutex> g(ObjectsLock());
  Objects().insert(this);
}

RKTimer::~RKTimer() {
  KillTimer();
  std::lock_guard<std::mutex> g(ObjectsLock());
  Objects().erase(this);
}

void RKTimer::OnMTimer(UINT, CString) {}

UINT RKTimer::SetTimer(UINT ms, CString name, int appTimer) {
  // The system timer resolution is already fine-grained here; the first call only records it.
  if (!m_bIsTmierOK) {
    m_uAccuracy = std::clamp<UINT>(m_uAccuracy, 1, 1000);
    m_bIsTmierOK = 1;
  }
  const UINT id = TimerService::Instance().Start(ms, this);
  std::lock_guard<std::mutex> g(m_lock);
  m_entries.push_back({id, std::move(name), appTimer});
  return id;
}

int RKTimer::KillTimer(UINT id) {
  bool found = false;
  {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
    if (it != m_entries.end()) m_entries.erase(it), found = true;
  }
  // Stop is called outside m_lock because it may wait for a running TimerCallProc, which itself
  // takes the owner's m_lock.
  if (found && id) TimerService::Instance().Stop(id);
  std::lock_guard<std::mutex> g(m_lock);
  return static_cast<int>(m_entries.size());
}

int RKTimer::KillTimer(const CString& name) {
  std::vector<UINT> ids;
  {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      // Every entry with this name is removed, not just the first.
      if (it->name == name) ids.push_back(it->id), it = m_entries.erase(it);
      else ++it;
    }
  }
  for (UINT id : ids)
    if (id) TimerService::Instance().Stop(id);
  std::lock_guard<std::mutex> g(m_lock);
  return static_cast<int>(m_entries.size());
}

void RKTimer::KillTimer() {
  std::vector<Entry> entries;
  {
    std::lock_guard<std::mutex> g(m_lock);
    // The swap empties the list under the lock; the timers are then stopped outside it, for the
    // same reason as in KillTimer(id).
    entries.swap(m_entries);
  }
  for (const Entry& e : entries)
    if (e.id) TimerService::Instance().Stop(e.id);
}

void RKTimer::HoldTimer(UINT id, bool held) {
  if (id) TimerService::Instance().Hold(id, held);
}

int RKTimer::GetTimerIsRun(UINT id) {
  std::lock_guard<std::mutex> g(m_lock);
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; }) ? 1 : 0;
}

int RKTimer::GetTimerIsRun(const CString& name) {
  std::lock_guard<std::mutex> g(m_lock);
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; }) ? 1 : 0;
}

CString RKTimer::GetTimerName(UINT id) {
  std::lock_guard<std::mutex> g(m_lock);
  for (const Entry& e : m_entries)
    if (e.id == id) return e.name;
  return CString();
}

int RKTimer::IsAppTimer(UINT id) {
  std::lock_guard<std::mutex> g(m_lock);
  for (const Entry& e : m_entries)
    if (e.id == id) return e.appTimer;
  return 0;
}

RKTimer* RKTimer::GetFSTimer(UINT id) {
  RKTimer* owner = TimerService::Instance().OwnerOf(id);
  if (!owner) return nullptr;
  std::lock_guard<std::mutex> g(ObjectsLock());
  // The service only yields a raw pointer, which is returned only while that object is still in
  // the live set.
  return Objects().count(owner) ? owner : nullptr;
}

void RKTimer::TimerCallProc(UINT id, RKTimer* owner) {
  if (!owner) return;
  // Every tick gets this call. Afterwards the entry is looked up, and app timers get a second call
  // carrying their name; with duplicate ids, the last matching entry wins.
  owner->OnMTimer(id);
  CString name;
  int app = 0;
  {
    std::lock_guard<std::mutex> g(owner->m_lock);
    for (const Entry& e : owner->m_entries)
      if (e.id == id) name = e.name, app = e.appTimer;
  }
  if (app) owner->OnMTimer(id, name);
}

}  // namespace Tessel
