// The mouse light page of the real window over a device session with the virtual mouse, a
// scripted sound output and a fake screen: the mode list and the controls each mode shows,
// edits stored for the active mode and sent as its light command, the area colours picked
// from the presets, the live frames on the mouse picture, and the live effects ending before
// the window and the worker.

#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "emulator/VirtualMouse.h"
#include "lighting/MusicSettings.h"
#include "platform/Text.h"
#include "platform/audio/ScriptedLoopback.h"
#include "platform/screen/FakeScreen.h"
#include "support/TempDir.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/controls/DListBox.h"
#include "tessel/controls/MComboBox.h"
#include "tessel/controls/MEdit.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/widgets/CirclePalette.h"
#include "tessel/widgets/MouseLight.h"
#include "ui/KeyboardDlg.h"

namespace corvid::ui {
namespace {

using namespace Tessel;

using emulator::VirtualArrangement;
using testing::UiTest;

constexpr uint32_t kScreenColour = 0x102030;
constexpr int kLightTabIndex = 4;  // item 9 of the mouse bar

// Rows of the shipped layout's mode list, in its order.
enum Row { kStatic, kBreathing, kCycle, kWave, kAreas, kOff, kMusic, kScreen };

class LightPageTest : public UiTest {
 protected:
  void TearDown() override {
    window_.reset();
    if (session_) session_->Stop();
    session_.reset();
    UiTest::TearDown();
  }

  // The window over the virtual mouse, once the scan has loaded the light page.
  void Open(VirtualArrangement mouse = VirtualArrangement::kCable) {
    SessionOptions options = corvid::testing::TestSessionOptions(dir_, &relay_);
    options.initial_scan_pause = std::chrono::milliseconds(0);
    options.audio_source = [this] {
      auto audio = std::make_unique<audio::ScriptedLoopback>();
      audio_ = audio.get();
      return audio;
    };
    options.screen_source = [] {
      return std::make_unique<screen::FakeScreen>(640, 480, [](int, int) { return kScreenColour; });
    };
    session_ = std::make_unique<DeviceSession>(options);
    mouse_ = session_->UseVirtualMouse(mouse);
    window_ = std::make_unique<KeyboardDlg>(*session_, relay_, KeyboardDlg::Options{});
    ASSERT_NE(window_->Create(nullptr, L"Corvid", 0x96000000u, 0, CRect(0, 0, 1200, 720)), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return List() && List()->GetItemCount() == 8; })) << "the light page was loaded";
  }
  MouseLightPage& Page() { return *dynamic_cast<MouseLightPage*>(window_->Page(kPageMouseLight)); }
  DListBox* List() {
    PageController* page = window_ ? window_->Page(kPageMouseLight) : nullptr;
    return page ? dynamic_cast<DListBox*>(page->Find(MouseLightPage::kModeList)) : nullptr;
  }
  bool Visible(uint32_t id) {
    MControl* control = Page().Find(id);
    return control && control->IsVisible();
  }
  // The light tab, as the user selects it.
  void ShowLightPage() {
    auto* bar = dynamic_cast<MTabCtrl*>(window_->Control(kIdMouseTabs));
    ASSERT_NE(bar, nullptr);
    bar->SetSelectItem(kLightTabIndex);
    ASSERT_TRUE(PumpUntil([&] { return window_->CurrentPage() == 9 && List()->IsVisible() && List()->IsParentVisible(); }));
  }
  // A click on a row of the mode list, on the screen (the light tab first). A window still
  // disabled by a task of the scan drops clicks, as it should: the click waits for it.
  void ClickMode(int row) {
    if (window_->CurrentPage() != 9) ShowLightPage();
    const CRect r = List()->GetItemRect(row);
    const long mode = List()->GetItemData(row);
    ASSERT_TRUE(PumpUntil([&] { return window_->IsWindowEnabled() != 0; }));
    backend_->MouseMove(window_->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
    backend_->Click(window_->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
    ASSERT_TRUE(PumpUntil([&] { return Page().CurrentMode() == mode && window_->IsWindowEnabled(); })) << "row " << row;
  }
  void Notify(uint32_t id, uint32_t code, uint32_t wParam = 0, int32_t lParam = 0) {
    ASSERT_TRUE(Page().Handle({id, code, wParam, lParam})) << id << "/" << code;
    Pump();
  }
  void Type(uint32_t id, const wchar_t* text) {
    auto* field = dynamic_cast<MEdit*>(Page().Find(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetEditText(text);
  }
  std::wstring Field(uint32_t id) {
    auto* field = dynamic_cast<MEdit*>(Page().Find(id));
    return field ? std::wstring(field->GetEditText()) : L"<none>";
  }
  LightRecord Row(int32_t mode) {
    LightRecord row;
    session_->Store().GetLight(session_->CurrentProfile(), mode, row);
    return row;
  }
  // The light commands (0xFC, not live frames) the mouse received, as hex lines.
  std::vector<std::string> LightCommands() {
    std::vector<std::string> lines;
    for (const auto& report : mouse_->Reports()) {
      const std::string line = emulator::FormatReportLine(report);
      if (line.rfind("OUT 00 08 FC ", 0) == 0 && line.rfind("OUT 00 08 FC 0B ", 0) != 0) lines.push_back(line);
    }
    return lines;
  }
  // Once the palette dialog is the active window: its fifth swatch (0xC76EFF), then its
  // apply button or the window manager's close.
  void AnswerPalette(bool apply, int tries = 2000) {
    window_->RunOnWindowThread([this, apply, tries] {
      const HWND palette = Win::GetActiveWindow();
      if (!palette || palette == window_->GetSafeHwnd()) {
        if (tries > 0) AnswerPalette(apply, tries - 1);
        return;
      }
      const auto click = [&](int x, int y) {
        backend_->MouseMove(palette, x, y);
        backend_->Click(palette, x, y);
      };
      click(25 + 4 * 39 + 17, 117);
      if (apply) click(250, 225);
      else backend_->CloseRequest(palette);
    });
  }
  int LiveFramesSent() {
    int n = 0;
    for (const auto& report : mouse_->Reports())
      n += emulator::FormatReportLine(report).rfind("OUT 00 08 FC 0B ", 0) == 0;
    return n;
  }

  corvid::testing::TempDir dir_;
  WindowEventRelay relay_;
  std::unique_ptr<DeviceSession> session_;
  std::shared_ptr<emulator::VirtualMouse> mouse_;
  std::unique_ptr<KeyboardDlg> window_;
  audio::ScriptedLoopback* audio_ = nullptr;
};

TEST_F(LightPageTest, ListsTheModesAndShowsTheControlsOfTheModeClicked) {
  Open();
  EXPECT_EQ(List()->GetItemText(0), session_->Text(870));
  EXPECT_EQ(Page().CurrentMode(), 3) << "the layout's default mode";
  EXPECT_EQ(List()->GetCurData(), 3);
  ShowLightPage();

  // (row, mode, the controls that show, the controls that do not)
  const struct {
    int row;
    int32_t mode;
    std::vector<uint32_t> shown, hidden;
  } cases[] = {
      {kStatic, 1, {559, 565, 569, 571}, {561, 563, 572, 579, 586, 600, 602}},
      {kBreathing, 2, {559, 561, 569, 572, 579}, {563, 586, 602}},
      {kCycle, 3, {559, 561}, {563, 569, 572, 586, 602}},
      {kWave, 4, {559, 561, 563, 564, 572}, {569, 586, 602}},
      {kAreas, 5, {559, 580, 586, 591}, {561, 563, 569, 572}},
      {kOff, 6, {}, {559, 561, 563, 569, 572, 586, 602}},
      {kMusic, 12, {599, 600, 601, 602}, {559, 561, 563, 569, 572, 586}},
  };
  for (const auto& c : cases) {
    ClickMode(c.row);
    EXPECT_EQ(Page().CurrentMode(), c.mode);
    EXPECT_EQ(session_->Store().GetActiveLightMode(session_->CurrentProfile()), c.mode);
    EXPECT_EQ(Page().Shown(), ControlsOf(Row(c.mode).config_func)) << "mode " << c.mode;
    for (uint32_t id : c.shown) EXPECT_TRUE(Visible(id)) << "mode " << c.mode << " shows " << id;
    for (uint32_t id : c.hidden) EXPECT_FALSE(Visible(id)) << "mode " << c.mode << " hides " << id;
    EXPECT_TRUE(window_->IsWindowEnabled()) << "the wait for its task is over";
  }
}

TEST_F(LightPageTest, EditsAreStoredForTheActiveModeAndSentAsItsLightCommand) {
  Open();
  ClickMode(kStatic);
  Notify(MouseLightPage::kBrightness, MouseLightPage::kCodeMoved, 2);
  EXPECT_EQ(Page().LastResult().status, OperationStatus::kQueued);
  Type(MouseLightPage::kRed, L"300");
  Type(MouseLightPage::kGreen, L"168");
  Type(MouseLightPage::kBlue, L"253");
  Notify(MouseLightPage::kBlue, MouseLightPage::kCodeEdited);

  const LightRecord row = Row(1);
  EXPECT_EQ(row.brightness, 2);
  EXPECT_EQ(row.color_value, 44 + (168 << 8) + (253 << 16)) << "only the low byte of 300 counts";
  EXPECT_EQ(Field(MouseLightPage::kRed), L"44") << "the field shows what was stored";
  ASSERT_TRUE(PumpUntil([&] { return !LightCommands().empty() && LightCommands().back().find(" 2C A8 FD") != std::string::npos; }));
  // Static is mode 1 (byte 0), with the template's speed 1, colourful scheme 7, direction 0.
  EXPECT_EQ(LightCommands().back().substr(0, 48), "OUT 00 08 FC 00 02 01 07 00 2C A8 FD 00 00 00 00");

  // A colour picked on the wheel fills the fields and is stored as they read.
  Notify(MouseLightPage::kWheel, MouseLightPage::kCodeColour, 0, 0x3040A0);
  EXPECT_EQ(Row(1).color_value, 0x3040A0);
  EXPECT_EQ(Field(MouseLightPage::kRed), L"160");
  EXPECT_EQ(Field(MouseLightPage::kBlue), L"48");
  EXPECT_EQ(dynamic_cast<CirclePalette*>(Page().Find(MouseLightPage::kWheel))->GetSelectColor(), 0x3040A0u);
  ASSERT_TRUE(PumpUntil([&] { return LightCommands().back().find(" A0 40 30 ") != std::string::npos; }));
  const LightRecord picked = Row(1);

  // Edits the mode has no control for, or beyond the layout's range, change and send nothing.
  const size_t sent = LightCommands().size();
  const struct {
    uint32_t id, code, value;
  } refused[] = {
      {MouseLightPage::kSpeed, MouseLightPage::kCodeMoved, 1},
      {MouseLightPage::kBrightness, MouseLightPage::kCodeMoved, 9},
      {MouseLightPage::kDirectionSecond, kCodeClick, 0},
      {MouseLightPage::kFirstScheme, kCodePress, 0},
  };
  for (const auto& r : refused) {
    Notify(r.id, r.code, r.value);
    EXPECT_EQ(Page().LastResult().status, OperationStatus::kInvalid) << r.id;
  }
  EXPECT_EQ(Row(1).brightness, picked.brightness);
  EXPECT_EQ(Row(1).speed, picked.speed);
  EXPECT_EQ(Row(1).direction, picked.direction);
  EXPECT_EQ(Row(1).colorful, picked.colorful);
  EXPECT_EQ(Row(1).color_value, picked.color_value);
  EXPECT_EQ(LightCommands().size(), sent);
  EXPECT_TRUE(window_->IsWindowEnabled());
}

// Typed into the field's own editor: Return ends the edit, which stores and sends; the
// window is usable again afterwards. (On X11 the end-to-end test shows the same.)
TEST_F(LightPageTest, AColourTypedInTheFieldIsStoredAndTheWindowTakesTheNextClick) {
  Open();
  ClickMode(kStatic);
  const CRect field = Page().Find(MouseLightPage::kGreen)->GetRect();
  backend_->MouseMove(window_->GetSafeHwnd(), field.CenterPoint().x, field.CenterPoint().y);
  backend_->Click(window_->GetSafeHwnd(), field.CenterPoint().x, field.CenterPoint().y);
  auto* editor = dynamic_cast<MEdit*>(Page().Find(MouseLightPage::kGreen));
  ASSERT_TRUE(PumpUntil([&] { return editor->IsEditFocused() != 0; })) << "the field's editor opened";
  const auto key = [&](UINT vk, wchar_t ch = 0) {
    backend_->KeyDown(vk, ch);
    backend_->KeyUp(vk);
    Pump();
  };
  for (UINT vk : {VK_END, VK_BACK, VK_BACK, VK_BACK}) key(vk);
  key(0xE7, L'7'), key(0xE7, L'7');
  key(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return ((Row(1).color_value >> 8) & 0xFF) == 77; }));
  ASSERT_TRUE(PumpUntil([&] { return window_->IsWindowEnabled(); }));

  ClickMode(kWave);
  EXPECT_EQ(Page().CurrentMode(), 4) << "the list took the click";
}

TEST_F(LightPageTest, SchemeButtonsAndDirectionButtonsStoreTheirValues) {
  Open();
  ClickMode(kWave);  // speed, direction, schemes
  const struct {
    uint32_t id, code;
    int32_t LightRecord::*field;
    int32_t stored;
  } cases[] = {
      {572, kCodePress, &LightRecord::colorful, 0},    {575, kCodePress, &LightRecord::colorful, 3},
      {578, kCodePress, &LightRecord::colorful, 6},    {579, kCodePress, &LightRecord::colorful, 7},
      {564, kCodeClick, &LightRecord::direction, 1},   {563, kCodeClick, &LightRecord::direction, 0},
  };
  for (const auto& c : cases) {
    Notify(c.id, c.code);
    EXPECT_EQ(Row(4).*c.field, c.stored) << c.id;
    // The command that follows carries the stored value (colorful at byte 6, direction at 7).
    const size_t at = c.field == &LightRecord::colorful ? 6 : 7;
    ASSERT_TRUE(PumpUntil([&] {
      const auto lines = LightCommands();
      return !lines.empty() && lines.back().substr(4 + 3 * at, 2) == (c.stored < 10 ? "0" : "") + std::to_string(c.stored);
    })) << c.id;
  }
}

TEST_F(LightPageTest, AnAreaButtonTakesThePresetChosenInThePaletteAndKeepsItsColourWhenClosed) {
  Open();
  ClickMode(kAreas);
  const auto key = [](int area) { return L"lightmode5_area" + IntToWide(area) + L"_rgb"; };
  const auto stored = [&](int area) {
    std::wstring value;
    session_->Store().GetConfigValue(session_->CurrentProfile(), key(area), value);
    return value;
  };
  const std::wstring untouched = stored(2);
  const struct {
    uint32_t button;
    bool apply;
  } cases[] = {{587, true}, {588, false}};
  for (const auto& c : cases) {
    AnswerPalette(c.apply);
    Notify(c.button, kCodePress);
    EXPECT_EQ(Page().SelectedArea(), static_cast<int>(c.button - MouseLightPage::kFirstArea));
  }
  EXPECT_EQ(stored(1), IntToWide(0xC76EFF));
  EXPECT_EQ(dynamic_cast<CColorButton*>(Page().Find(587))->GetColor(), 0xC76EFFu);
  EXPECT_EQ(stored(2), untouched);
  EXPECT_TRUE(LightCommands().empty() || LightCommands().back().rfind("OUT 00 08 FC 04 ", 0) == 0)
      << "no command carries the area colours";
}

TEST_F(LightPageTest, TheMouseShowsTheScreenColoursWhileTheLightPageShowsTheScreenMode) {
  Open();
  ShowLightPage();
  ClickMode(kScreen);
  EXPECT_EQ(Page().LastResult().status, OperationStatus::kStoredOnly) << "a live mode is never sent as a mode";
  ASSERT_TRUE(PumpUntil([&] { return Page().LiveColours()[6] == kScreenColour; }));
  for (uint32_t led : Page().LiveColours()) EXPECT_EQ(led, kScreenColour);
  auto* picture = dynamic_cast<MouseLight*>(Page().Find(MouseLightPage::kMousePicture));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetItemCount(), 7);
  for (int led = 0; led < 7; ++led) EXPECT_EQ(picture->GetLightColor(led), kScreenColour) << "LED " << led;
  EXPECT_GT(LiveFramesSent(), 0);

  // Leaving the page ends the frames.
  auto* bar = dynamic_cast<MTabCtrl*>(window_->Control(kIdMouseTabs));
  bar->SetSelectItem(1);
  Pump();
  const int before = LiveFramesSent();
  ASSERT_TRUE(PumpUntil([&] { return LiveFramesSent() == before; }));  // a frame on its way may land
  const int settled = LiveFramesSent();
  PumpUntil([] { return false; }, 1);
  EXPECT_LE(LiveFramesSent(), settled + 1);
}

TEST_F(LightPageTest, TheMusicControlsStoreForTheCurrentProfile) {
  Open();
  ClickMode(kMusic);
  Notify(MouseLightPage::kMusicScheme, kCodeClick, 1);
  Notify(MouseLightPage::kSensitivity, MouseLightPage::kCodeMoved, 100);
  EXPECT_EQ(session_->Live().Music().Effect().fore_scheme, 17);
  EXPECT_EQ(session_->Live().Music().Effect().amplitude, 500);
  MusicLayerRecord layer;
  ASSERT_TRUE(LoadMusicSettings(session_->Store(), session_->CurrentProfile(), layer));
  EXPECT_EQ(layer.foremode, 17);
  EXPECT_EQ(layer.fore_amplitude, 500);
  // The list shows the stored scheme when the page loads again.
  auto* list = dynamic_cast<MComboBox*>(Page().Find(MouseLightPage::kMusicScheme));
  ASSERT_NE(list, nullptr);
  Page().Reload(PageReload::kMusicSettings);
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetCurData(), 17);
  Notify(MouseLightPage::kSensitivity, MouseLightPage::kCodeMoved, 601);
  EXPECT_EQ(Page().LastResult().status, OperationStatus::kInvalid);
}

TEST_F(LightPageTest, EveryWayTheWindowEndsStopsTheLiveCaptureBeforeTheWorker) {
  for (const bool by_command : {true, false}) {
    Open();
    ShowLightPage();
    ClickMode(kMusic);
    ASSERT_TRUE(PumpUntil([&] { return audio_ && audio_->Capturing(); }))
        << "the music mode captures: mode " << Page().CurrentMode() << " started " << session_->Live().Music().Started()
        << " active " << session_->Live().Music().Active();
    if (by_command) {
      window_->ExitRequest();
      Pump();
    } else {
      window_.reset();
    }
    // The session (and its worker) is still up: the capture ended first.
    EXPECT_FALSE(audio_->Capturing()) << (by_command ? "exit request" : "window destroyed");
    EXPECT_FALSE(session_->State().window_visible.load());
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace corvid::ui
