#pragma once
// The macro page (53): the macro list, the editor of the selected macro (playback settings and
// the event list) and recording into it. Every change goes to core at once; the page only
// maps its controls' notifications to those calls and shows what they answer.

#include <cstdint>
#include <vector>

#include "macros/MacroEditor.h"
#include "ui/KeyCapture.h"
#include "ui/pages/Pages.h"

namespace corvid::ui {

class MacroPage final : public PageController, public RecordingView {
 public:
  enum Control : uint32_t {
    kMacroList = 90,
    kNewMacro = 100,
    kDeleteMacro = 101,
    kImportMacro = 103,
    kExportMacro = 104,
    kRenameMacro = 105,
    kPlayCount = 106,
    kDelayRecorded = 108,
    kDelayNone = 109,
    kDelayFixed = 110,
    kPlayOnce = 111,
    kPlayWhileHeld = 112,
    kPlayToggle = 113,
    kFixedDelay = 114,
    kStartRecording = 116,
    kStopRecording = 117,
    kEventUp = 121,
    kEventDown = 122,
    kEventDelete = 123,
    kEventList = 128,
    kSaveEvents = 129,
  };

  explicit MacroPage(PageHost& host);
  ~MacroPage() override;
  uint32_t ContainerId() const override { return kPageMacro; }
  std::span<const ControlRow> Rows() const override;
  bool Handle(const Notification& n) override;
  void Reload(PageReload page) override;

  // ReloadMacroList: the stored macros, the first selected and loaded into the editor.
  void ReloadMacroList();

  // What the page holds, for the tests.
  int32_t SelectedMacro() const;
  const std::vector<MacroEventItem>& Events() const { return events_; }
  int SelectedEvent() const { return selected_event_; }
  bool EditorEnabled() const { return editor_enabled_; }

  // Handlers (the table names them).
  void MacroSelected(const Notification&);
  void RenameEnded(const Notification&);
  void NewMacro(const Notification&);
  void DeleteMacro(const Notification&);
  void RenameMacro(const Notification&);
  void ImportMacro(const Notification&);
  void ExportMacro(const Notification&);
  void PlaybackChanged(const Notification&);
  void DelayOptionChosen(const Notification&);
  void StartRecording(const Notification&);
  void StopRecording(const Notification&);
  void EventUp(const Notification&);
  void EventDown(const Notification&);
  void EventDelete(const Notification&);
  void EventListChanged(const Notification&);
  void SaveEvents(const Notification&);

  // RecordingView.
  void ShowRecording(bool recording) override;
  void ClearEventList() override;
  void AppendEventItem(const MacroEventItem& item) override;
  void SetEventDelay(size_t index, int32_t delay) override;
  PlaybackControls ReadPlaybackControls() override;

 private:
  void LoadEditor(int32_t macro_id);
  void ShowPlaybackControls(const PlaybackControls& controls);
  void EnableEditor(bool enabled);
  void ShowEvents();
  void StoreEvents();
  void AddListEntry(int32_t macro_id, const std::wstring& text);
  std::vector<std::wstring> ShownNames() const;

  std::vector<MacroEventItem> events_;
  int selected_event_ = -1;
  bool editor_enabled_ = false;
  bool recording_ = false;
  // A reload asked for while recording runs waits until it ends.
  bool reload_after_recording_ = false;
};

}  // namespace corvid::ui
