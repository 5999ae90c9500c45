#pragma once
// A desktop whose pointer settings are a record the test looks at, behind the pointer
// backend interface: present or absent, taking or refusing writes, with or without a
// double-click time of its own.

#include <optional>
#include <string>

#include "platform/pointer/PointerSettings.h"

namespace corvid::testing {

struct FakeDesktop {
  bool available = true;
  bool writes_work = true;
  bool keeps_double_click = false;
  PointerMotion motion{7, false};
  int double_click_ms = 400;
  int writes = 0;
};

class FakePointerBackend : public PointerBackend {
 public:
  FakePointerBackend(std::string name, FakeDesktop& desktop) : name_(std::move(name)), desktop_(desktop) {}
  std::string Name() const override { return name_; }
  bool Available() override { return desktop_.available; }
  std::optional<PointerMotion> ReadMotion() override { return desktop_.motion; }
  bool WriteMotion(const PointerMotion& motion) override {
    ++desktop_.writes;
    if (!desktop_.writes_work) return false;
    desktop_.motion = motion;
    return true;
  }
  std::optional<int> ReadDoubleClick() override {
    return desktop_.keeps_double_click ? std::optional<int>(desktop_.double_click_ms) : std::nullopt;
  }
  bool WriteDoubleClick(int ms) override {
    ++desktop_.writes;
    if (!desktop_.keeps_double_click || !desktop_.writes_work) return false;
    desktop_.double_click_ms = ms;
    return true;
  }

 private:
  std::string name_;
  FakeDesktop& desktop_;
};

}  // namespace corvid::testing
