/*
 * Writes a profile's button rows with their bound macros, or a single macro, as XML exchange text,
 * and reads such text back into store records. Export builds an XmlDocument by moving its cursor
 * with AddElem, IntoElem and OutOfElem, then prefixes kExchangeDeclaration and replaces the file
 * atomically. Import runs in three stages. ReadExchangeBytes checks the path and size, a Parse
 * function enters the expected root and reads attributes through AttributeReader, and an Import
 * function writes everything inside one SettingsStore batch. Any stage that returns other than
 * kRead stops the chain before the store is touched.
 */
#include "macros/ExchangeFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "macros/MacroEditor.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "store/SettingsStore.h"
#include "xml/XmlDocument.h"

namespace corvid {
namespace {

using Status = ExchangeReadStatus;

// --- Writing ----------------------------------------------------------------------------------

void AddMacroEvents(XmlDocument& doc, const std::vector<MacroEventRecord>& events, bool with_loop_type) {
  // Expects the cursor inside a macroinfo element. It adds one item per event in vector order and
  // steps back out, so the cursor ends where it started.
  doc.AddElem(L"macroitems");
  doc.IntoElem();
  for (const MacroEventRecord& e : events) {
    doc.AddElem(L"item");
    doc.SetAttrib(L"desc", e.desc);
    doc.SetAttrib(L"type", e.type);
    // Macro files carry a loop type per event that nothing reads.
    if (with_loop_type) doc.SetAttrib(L"looptype", 0);
    doc.SetAttrib(L"value", e.value);
    doc.SetAttrib(L"delay_time", e.delay_time);
  }
  doc.OutOfElem();
}

// Writes every field except profile; on reading, fn_layer is forced to 0 and profile is set by the
// importer.
void AddKeyItem(XmlDocument& doc, const KeyAssignmentRecord& k) {
  doc.AddElem(L"item");
  doc.SetAttrib(L"fn_layer", k.fn_layer);
  doc.SetAttrib(L"key_code", k.key_code);
  doc.SetAttrib(L"layout_value", k.layout_value);
  doc.SetAttrib(L"layout_desc", k.layout_desc);
  doc.SetAttrib(L"macro_type", k.macro_type);
  doc.SetAttrib(L"macro_value", k.macro_value);
  doc.SetAttrib(L"macro_value2", k.macro_value2);
  doc.SetAttrib(L"macro_value3", k.macro_value3);
  doc.SetAttrib(L"macro_desc", k.macro_desc);
}

// Both file kinds pass through here, so each starts with kExchangeDeclaration followed by the
// document's elements as UTF-8.
std::string WithDeclaration(const XmlDocument& doc) { return kExchangeDeclaration + doc.ElementsToUtf8(); }

// --- Reading ----------------------------------------------------------------------------------

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Reads text attributes and numbers, remembering whether any text was unacceptable.
class AttributeReader {
 public:
  // Holds a reference to the document, so each call reads the element the cursor is on at that
  // moment. One reader can therefore cover a macroinfo element and then each of its items.
  explicit AttributeReader(const XmlDocument& doc) : doc_(doc) {}

  // Text over kMaxExchangeTextLength characters, or with any character below 0x20 or in 0x7F to
  // 0x9F (tabs and newlines included), sets a flag that never clears. The text is still returned,
  // so callers read on and check bad() afterwards.
  std::wstring Text(const wchar_t* name) {
    std::wstring text = doc_.GetAttrib(name);
    if (text.size() > kMaxExchangeTextLength || std::any_of(text.begin(), text.end(), IsControl)) bad_ = true;
    return text;
  }
  // Leading digits, saturating at the 32-bit range; missing reads as 0.
  int32_t Number(const wchar_t* name) const { return ParseLeadingInt(doc_.GetAttrib(name)); }
  bool bad() const { return bad_; }

 private:
  const XmlDocument& doc_;
  bool bad_ = false;
};

// Inside a macroinfo element: its settings, then its events.
Status ReadMacroInfo(XmlDocument& doc, bool with_file_id, ExchangeMacro& out) {
  // One reader serves the macro name and every event description, so a bad text anywhere yields
  // kBadText, but only after all items are read.
  AttributeReader attrs(doc);
  out.macro.name = attrs.Text(L"name");
  // Macro files carry no macro_id, so their macros always get file_id 0.
  out.file_id = with_file_id ? attrs.Number(L"macro_id") : 0;
  PlaybackSettings settings;
  settings.play_times = attrs.Number(L"times");
  settings.delay_type = attrs.Number(L"type");
  settings.loop_type = attrs.Number(L"looptype");
  settings.delay_time = attrs.Number(L"delaytime");
  // Values from the file are held to the editor's ranges. For example, times 0 becomes
  // kMinPlayTimes and an unknown delay type becomes kDelayRecorded.
  settings = ClampPlayback(settings);
  out.macro.play_times = settings.play_times;
  out.macro.delay_type = settings.delay_type;
  out.macro.delay_time = settings.delay_time;
  out.macro.loop_type = settings.loop_type;
  // link_count is never read from the file.
  out.macro.link_count = 0;

  // Enters the macroinfo the caller found; only its first macroitems child is read. The final
  // OutOfElem returns to macroinfo's level, so the caller's next FindElem searches its siblings.
  doc.IntoElem();
  if (doc.FindElem(L"macroitems")) {
    doc.IntoElem();
    while (doc.FindElem(L"item")) {
      // Checked before adding, so exactly kMaxExchangeMacroEvents items are accepted and one more
      // refuses the whole file.
      if (out.events.size() == kMaxExchangeMacroEvents) return Status::kOverLimit;
      MacroEventRecord e;
      // Numbered by position in the file, starting at 0.
      e.record_index = static_cast<int32_t>(out.events.size());
      e.desc = attrs.Text(L"desc");
      e.type = attrs.Number(L"type");
      e.value = attrs.Number(L"value");
      // Only the delay is clamped, to 0..kMaxEventDelay; type and value are kept as read.
      e.delay_time = std::clamp(attrs.Number(L"delay_time"), 0, kMaxEventDelay);
      out.events.push_back(std::move(e));
    }
    doc.OutOfElem();
  }
  doc.OutOfElem();
  return attrs.bad() ? Status::kBadText : Status::kRead;
}

// Loads a document with the expected root and enters it.
Status EnterDocument(XmlDocument& doc, const std::string& bytes, const wchar_t* root) {
  // Checked here too, because the Parse functions accept bytes from any caller, not only from
  // ReadExchangeBytes.
  if (bytes.size() > kMaxExchangeFileBytes) return Status::kTooLarge;
  // Depth is checked on the whole loaded document before the root is looked for; a wrong root name
  // also gives kMalformed.
  if (!doc.LoadBytes(bytes) || doc.Depth() > kMaxExchangeDepth || !doc.FindElem(root)) return Status::kMalformed;
  // Leaves the cursor among the root's children, where callers search next.
  doc.IntoElem();
  return Status::kRead;
}

// Called with the cursor on keyitems; reads only its item children.
Status ReadKeyItems(XmlDocument& doc, std::span<const int32_t> button_codes, std::vector<KeyAssignmentRecord>& keys) {
  doc.IntoElem();
  size_t items = 0;
  while (doc.FindElem(L"item")) {
    // Counted before the button filter, so items for unknown buttons still count: 65 items refuse
    // the file even if only 10 match.
    if (++items > kMaxExchangeKeyItems) return Status::kOverLimit;
    AttributeReader attrs(doc);
    KeyAssignmentRecord k;
    k.fn_layer = 0;  // mouse buttons have no other layer
    k.key_code = attrs.Number(L"key_code");
    k.layout_value = attrs.Number(L"layout_value");
    k.layout_desc = attrs.Text(L"layout_desc");
    k.macro_type = attrs.Number(L"macro_type");
    k.macro_value = attrs.Number(L"macro_value");
    k.macro_value2 = attrs.Number(L"macro_value2");
    k.macro_value3 = attrs.Number(L"macro_value3");
    k.macro_desc = attrs.Text(L"macro_desc");
    // Unlike macros, key items stop at the first item with bad text.
    if (attrs.bad()) return Status::kBadText;
    // An empty button_codes span drops every item.
    if (std::find(button_codes.begin(), button_codes.end(), k.key_code) != button_codes.end())
      keys.push_back(std::move(k));
  }
  doc.OutOfElem();
  return Status::kRead;
}

// A rolled-back import added nothing, whatever the batch had counted.
void Stored(ImportResult& result, bool stored) {
  result.stored = stored;
  if (stored) return;
  result.macros.clear();
  result.assignments = 0;
}

}  // namespace

// Writes whatever rows LoadMouseKeyAssignments returns, in that order; a profile without rows
// gives an empty keyitems element.
std::string BuildProfileExchange(SettingsStore& store, int32_t profile, const std::wstring& shown_name) {
  XmlDocument doc;
  doc.AddElem(L"profile");
  doc.IntoElem();
  doc.AddElem(L"profileinfo");
  doc.SetAttrib(L"name", shown_name);
  doc.AddElem(L"keyitems");
  doc.IntoElem();
  std::vector<KeyAssignmentRecord> keys;
  store.LoadMouseKeyAssignments(profile, keys);
  std::vector<int32_t> bound_macros;
  for (const KeyAssignmentRecord& k : keys) {
    AddKeyItem(doc, k);
    // Each binding is listed, so a macro bound to two buttons is written twice under the same
    // macro_id; import keeps only the first copy by file_id.
    if (k.macro_type == kMacroKeyFunctionType) bound_macros.push_back(k.macro_value);
  }
  doc.OutOfElem();

  for (int32_t id : bound_macros) {
    MacroRecord macro;
    // A deleted macro leaves its button rows behind; an empty macro in its place would come
    // back as a nameless macro on import.
    if (!store.GetMacro(id, macro)) continue;
    std::vector<MacroEventRecord> events;
    store.LoadMacroEvents(id, events);
    // macroinfo elements follow keyitems as children of profile. ParseProfileExchange finds them
    // by searching again from the root.
    doc.AddElem(L"macroinfo");
    doc.SetAttrib(L"name", macro.name);
    // Lets the importer map each binding's macro_value to the macro it creates.
    doc.SetAttrib(L"macro_id", macro.macro_id);
    doc.SetAttrib(L"times", macro.play_times);
    doc.SetAttrib(L"type", macro.delay_type);
    doc.SetAttrib(L"looptype", macro.loop_type);
    doc.SetAttrib(L"delaytime", macro.delay_time);
    doc.IntoElem();
    AddMacroEvents(doc, events, false);
    doc.OutOfElem();
  }
  return WithDeclaration(doc);
}

std::string BuildMacroExchange(SettingsStore& store, int32_t macro_id) {
  MacroRecord macro;
  // An id of 0 or less returns before the store is asked.
  if (macro_id <= 0 || !store.GetMacro(macro_id, macro)) return {};
  std::vector<MacroEventRecord> events;
  store.LoadMacroEvents(macro_id, events);
  XmlDocument doc;
  doc.AddElem(L"macro");
  doc.IntoElem();
  doc.AddElem(L"macroinfo");
  doc.SetAttrib(L"name", macro.name);
  doc.SetAttrib(L"times", macro.play_times);
  doc.SetAttrib(L"type", macro.delay_type);
  doc.SetAttrib(L"looptype", macro.loop_type);
  doc.SetAttrib(L"delaytime", macro.delay_time);
  // Enters macroinfo so macroitems becomes its child.
  doc.IntoElem();
  AddMacroEvents(doc, events, true);
  return WithDeclaration(doc);
}

bool ExportProfileFile(SettingsStore& store, int32_t profile, const std::wstring& shown_name, const std::wstring& path) {
  return WriteFileAtomically(path, BuildProfileExchange(store, profile, shown_name));
}

bool ExportMacroFile(SettingsStore& store, int32_t macro_id, const std::wstring& path) {
  const std::string text = BuildMacroExchange(store, macro_id);
  // The empty check keeps a missing macro from producing an empty file.
  return !text.empty() && WriteFileAtomically(path, text);
}

ExchangeReadStatus ReadExchangeBytes(const std::wstring& path, std::string& bytes) {
  bytes.clear();
  // std::filesystem gets the path converted to UTF-8.
  const std::filesystem::path file(WideToUtf8(path));
  std::error_code ec;
  // The error_code overloads keep status and file_size from throwing; a failed status lookup can
  // also land in kMissing.
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return Status::kMissing;
  // A pipe or device would block the reader or never end.
  if (!std::filesystem::is_regular_file(status)) return Status::kUnreadable;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return Status::kUnreadable;
  // Checked before reading, so an oversized file is never loaded.
  if (size > kMaxExchangeFileBytes) return Status::kTooLarge;
  if (ReadFileBytes(path, &bytes) != FileReadResult::kRead) return Status::kUnreadable;
  // It may have grown since it was measured.
  if (bytes.size() > kMaxExchangeFileBytes) {
    bytes.clear();
    return Status::kTooLarge;
  }
  return Status::kRead;
}

ExchangeReadStatus ParseProfileExchange(const std::string& bytes, std::span<const int32_t> button_codes,
                                        ProfileExchange& out) {
  // Resets out so nothing from an earlier call remains. On failure out holds a partial read, which
  // the Import functions never use because they stop on any status other than kRead.
  out = {};
  XmlDocument doc;
  Status status = EnterDocument(doc, bytes, L"profile");
  if (status != Status::kRead) return status;

  // The key items follow profileinfo, as written; the macros follow the key items.
  if (doc.FindElem(L"profileinfo") && doc.FindElem(L"keyitems")) {
    status = ReadKeyItems(doc, button_codes, out.keys);
    if (status != Status::kRead) return status;
  }
  // If profileinfo or keyitems is missing, no keys are read but the search restarts from the top.
  // macroinfo elements are found anywhere among profile's children, so the macros still import.
  doc.ResetPos();
  doc.FindElem(L"profile");
  doc.IntoElem();
  while (doc.FindElem(L"macroinfo")) {
    // Checked before adding: exactly kMaxExchangeMacros are accepted.
    if (out.macros.size() == kMaxExchangeMacros) return Status::kOverLimit;
    ExchangeMacro macro;
    status = ReadMacroInfo(doc, true, macro);
    if (status != Status::kRead) return status;
    out.macros.push_back(std::move(macro));
  }
  return Status::kRead;
}

ExchangeReadStatus ParseMacroExchange(const std::string& bytes, ExchangeMacro& out) {
  out = {};
  XmlDocument doc;
  const Status status = EnterDocument(doc, bytes, L"macro");
  if (status != Status::kRead) return status;
  // Only the first macroinfo is read; any others are ignored.
  if (!doc.FindElem(L"macroinfo")) return Status::kMalformed;
  return ReadMacroInfo(doc, false, out);
}

// Ids that exist before the batch go into known_ids; ids created inside it go into new_ids. A
// binding is resolved against new_ids first, then known_ids.
ImportResult ImportProfileExchange(SettingsStore& store, const ProfileExchange& exchange, int32_t profile) {
  ImportResult result;
  result.read = Status::kRead;
  std::vector<MacroRecord> existing;
  store.LoadMacros(existing);
  std::set<int32_t> known_ids;
  for (const MacroRecord& m : existing) known_ids.insert(m.macro_id);

  // A false return from the lambda makes WriteBatch report failure, and Stored then empties macros
  // and assignments.
  const bool stored = store.WriteBatch([&](SettingsStore::Batch& batch) {
    std::map<int32_t, int32_t> new_ids;  // file macro id -> id here
    for (const ExchangeMacro& m : exchange.macros) {
      // A macro bound to several buttons is in the file once per binding.
      if (new_ids.count(m.file_id)) continue;
      // Example: file id 5 named "Macro 1", with a stored macro 5 of that name, is not added, and
      // bindings to 5 stay (5 is known). If the stored macro 5 has another name, a new macro is
      // created and its bindings are rewritten to the new id.
      const bool same_macro_here = std::any_of(existing.begin(), existing.end(), [&](const MacroRecord& e) {
        return e.macro_id == m.file_id && e.name == m.macro.name;
      });
      if (same_macro_here) continue;
      const int32_t id = batch.AddMacroWithSettings(m.macro);
      // A non-positive id means the insert made no row.
      if (id <= 0) return false;
      new_ids[m.file_id] = id;
      // Each event is copied so it can point at the new macro's id.
      for (MacroEventRecord e : m.events) {
        e.macro_id = id;
        if (!batch.AddMacroEvent(e)) return false;
      }
      result.macros.push_back({id, m.macro.name});
    }
    // With no profile only the macros are added; assignments stays 0.
    if (profile <= 0) return true;
    for (KeyAssignmentRecord k : exchange.keys) {
      k.profile = profile;
      if (k.macro_type == kMacroKeyFunctionType) {
        const auto mapped = new_ids.find(k.macro_value);
        if (mapped != new_ids.end()) k.macro_value = mapped->second;
        else if (!known_ids.count(k.macro_value)) continue;  // it would play a macro that is not there
      }
      if (!batch.SetMouseKeyAssignment(k)) return false;
      // Counts only stored rows; bindings skipped for unknown macros are not counted.
      ++result.assignments;
    }
    return true;
  });
  Stored(result, stored);
  return result;
}

ImportResult ImportProfileFile(SettingsStore& store, const std::wstring& path, int32_t profile,
                               std::span<const int32_t> button_codes) {
  ImportResult result;
  std::string bytes;
  ProfileExchange exchange;
  result.read = ReadExchangeBytes(path, bytes);
  // Parsing runs only on a successful read, so result.read holds the first status other than
  // kRead.
  if (result.read == Status::kRead) result.read = ParseProfileExchange(bytes, button_codes, exchange);
  if (result.read != Status::kRead) return result;
  return ImportProfileExchange(store, exchange, profile);
}

ImportResult ImportMacroExchange(SettingsStore& store, const ExchangeMacro& exchange) {
  ImportResult result;
  result.read = Status::kRead;
  const bool stored = store.WriteBatch([&](SettingsStore::Batch& batch) {
    const int32_t id = batch.AddMacroWithSettings(exchange.macro);
    if (id <= 0) return false;
    for (MacroEventRecord e : exchange.events) {
      e.macro_id = id;
      if (!batch.AddMacroEvent(e)) return false;
    }
    result.macros.push_back({id, exchange.macro.name});
    return true;
  });
  Stored(result, stored);
  return result;
}

ImportResult ImportMacroFile(SettingsStore& store, const std::wstring& path) {
  ImportResult result;
  std::string bytes;
  ExchangeMacro exchange;
  result.read = ReadExchangeBytes(path, bytes);
  // Same chain as the profile import: the first status other than kRead is returned without
  // touching the store.
  if (result.read == Status::kRead) result.read = ParseMacroExchange(bytes, exchange);
  if (result.read != Status::kRead) return result;
  return ImportMacroExchange(store, exchange);
}

}  // namespace corvid
