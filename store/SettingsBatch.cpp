// Writes of several rows that must land together or not at all: a macro's new event list,
// an imported profile with its macros.

#include <string>

#include "platform/Text.h"
#include "store/SettingsStatements.h"
#include "store/SettingsStore.h"

namespace corvid {
namespace {

bool Done(int rc) { return rc == kSqliteDone || rc == kSqliteOk; }

// Binds one text parameter from a UTF-8 copy that outlives the step (the statement binds
// without copying).
class TextParameter {
 public:
  TextParameter(SQLiteStatement& statement, int index, const std::wstring& text) : utf8_(WideToUtf8(text)) {
    statement.BindText(index, utf8_.data(), static_cast<int>(utf8_.size()));
  }

 private:
  std::string utf8_;
};

// The id of the row just inserted, 0 when the insert failed or the id is no positive
// 32-bit value (an id that wrapped would name some other row).
int32_t NewRowId(SQLiteDB& db, int stepResult) {
  if (!Done(stepResult)) return 0;
  const int64_t id = db.LastInsertRowId();
  return id > 0 && id <= INT32_MAX ? static_cast<int32_t>(id) : 0;
}

}  // namespace

int32_t SettingsStore::Batch::AddMacroWithSettings(const MacroRecord& macro) {
  SQLiteStatement st;
  if (db_.Prepare(st, sql::kAddMacro) != kSqliteOk) return 0;
  st.BindInt(1, macro.play_times);
  st.BindInt(2, macro.delay_type);
  st.BindInt(3, macro.delay_time);
  st.BindInt(4, macro.link_count);
  st.BindInt(5, macro.loop_type);
  const TextParameter name(st, 6, macro.name);
  return NewRowId(db_, st.Step());
}

bool SettingsStore::Batch::AddMacroEvent(const MacroEventRecord& event) {
  SQLiteStatement st;
  if (db_.Prepare(st, sql::kAddMacroEvent) != kSqliteOk) return false;
  st.BindInt(1, event.macro_id);
  st.BindInt(2, event.type);
  st.BindInt(3, event.record_index);
  const TextParameter desc(st, 4, event.desc);
  st.BindInt(5, event.value);
  st.BindInt(6, event.delay_time);
  return NewRowId(db_, st.Step()) > 0;
}

bool SettingsStore::Batch::DeleteMacroEvents(int32_t macroId) {
  SQLiteStatement st;
  if (db_.Prepare(st, sql::kDeleteMacroEvents) != kSqliteOk) return false;
  st.BindInt(1, macroId);
  return Done(st.Step());
}

bool SettingsStore::Batch::SetMouseKeyAssignment(const KeyAssignmentRecord& key) {
  SQLiteStatement st;
  if (db_.Prepare(st, sql::kDeleteMouseKeyAssignment) != kSqliteOk) return false;
  st.BindInt(1, key.profile);
  st.BindInt(2, key.fn_layer);
  st.BindInt(3, key.key_code);
  if (!Done(st.Step())) return false;
  if (key.macro_value == 0 && key.macro_value2 == 0) return true;

  if (db_.Prepare(st, sql::kInsertMouseKeyAssignment) != kSqliteOk) return false;
  st.BindInt(1, key.profile);
  st.BindInt(2, key.fn_layer);
  st.BindInt(3, key.key_code);
  st.BindInt(4, key.layout_value);
  const TextParameter layoutDesc(st, 5, key.layout_desc);
  st.BindInt(6, key.macro_type);
  st.BindInt(7, key.macro_value);
  st.BindInt(8, key.macro_value2);
  st.BindInt(9, key.macro_value3);
  const TextParameter macroDesc(st, 10, key.macro_desc);
  return NewRowId(db_, st.Step()) > 0;
}

bool SettingsStore::WriteBatch(const std::function<bool(Batch&)>& body) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The write lock is taken up front (or, inside a transaction already open, a savepoint),
  // so another process cannot slip a write in between and make the commit fail after the
  // work was done.
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return Failed(scope.BeginResult());
  Batch batch(db_);
  if (!body(batch)) {
    scope.Rollback();
    return false;
  }
  return Committed(scope);
}

bool SettingsStore::ReplaceMacroEvents(int32_t macroId, std::span<const MacroEventRecord> events) {
  return WriteBatch([&](Batch& batch) {
    if (!batch.DeleteMacroEvents(macroId)) return false;
    for (MacroEventRecord event : events) {
      event.macro_id = macroId;
      if (!batch.AddMacroEvent(event)) return false;
    }
    return true;
  });
}

}  // namespace corvid
