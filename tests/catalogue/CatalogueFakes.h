#pragma once
// Recording stand-ins for the device set and the views: each call becomes one line of a
// log, so tests can compare the calls and their order with a plain list.

#include <string>
#include <vector>

#include "catalogue/CatalogueView.h"
#include "catalogue/DeviceModeEntry.h"
#include "catalogue/LayoutView.h"
#include "platform/Text.h"

namespace corvid::testing {

inline std::wstring Num(long long value) { return IntToWide(value); }

// One log shared by the fakes of a test, so calls to different fakes keep their order.
using CallLog = std::vector<std::wstring>;

class RecordingRegistry : public ModeRegistry {
 public:
  explicit RecordingRegistry(CallLog& log) : calls(log) {}
  void RegisterMode(int32_t vid, int32_t pid, int32_t rev, const std::wstring& name, int32_t device_type,
                    int32_t mode, const std::wstring& hid_interface) override {
    calls.push_back(L"RegisterMode " + Num(vid) + L" " + Num(pid) + L" " + Num(rev) + L" " + name + L" " +
                    Num(device_type) + L" " + Num(mode) + L" [" + hid_interface + L"]");
  }
  CallLog& calls;
};

class RecordingCatalogueView : public CatalogueView {
 public:
  explicit RecordingCatalogueView(CallLog& log) : calls(log) {}
  void AddDevice(const std::wstring& name, int32_t device_type) override {
    calls.push_back(L"AddDevice " + name + L" " + Num(device_type));
  }
  void SetTitleText(const std::wstring& caption) override { calls.push_back(L"Title " + caption); }
  void SetVersionText(const std::wstring& text) override { calls.push_back(L"Version " + text); }
  void SetNoticeText(const std::wstring& info) override { calls.push_back(L"Notice " + info); }
  void RegisterDeviceNotifications() override { calls.push_back(L"RegisterDeviceNotifications"); }
  CallLog& calls;
};

class RecordingLayoutView : public LayoutView {
 public:
  explicit RecordingLayoutView(CallLog& log) : calls(log) {}
  void SetLightMaxima(int32_t brightness_max, int32_t speed_max) override {
    calls.push_back(L"LightMaxima " + Num(brightness_max) + L" " + Num(speed_max));
  }
  void ShowMouseImage(const std::wstring& skin_path) override { calls.push_back(L"Image " + skin_path); }
  void ClearButtons() override { calls.push_back(L"ClearButtons"); }
  void AddButtonCallout(const std::wstring& name, int32_t key_value, int32_t direction, LayoutPoint start,
                        LayoutPoint end) override {
    calls.push_back(L"Callout " + name + L" " + Num(key_value) + L" " + Num(direction) + L" (" + Num(start.x) +
                    L"," + Num(start.y) + L")-(" + Num(end.x) + L"," + Num(end.y) + L")");
  }
  void AddButtonListItem(const std::wstring& name, const std::wstring& function_text, int32_t key_value) override {
    calls.push_back(L"ListItem " + name + L" " + function_text + L" " + Num(key_value));
  }
  CallLog& calls;
};

// Text numbers shown as "T<number>", so a test sees which number each text came from.
inline std::wstring FakeText(int number) { return L"T" + Num(number); }

}  // namespace corvid::testing
