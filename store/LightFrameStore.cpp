/*
 * Locates, opens and reads the shipped light-frame file through one process-wide store. Its
 * recursive mutex guards the connection, the path and the remembered open result.
 * OpenLightFrameStore must run before LoadLightFrames. It either opens the existing file or
 * creates one and runs each schema statement. LoadLightFrames then queries t_light_frames by light
 * mode, and LightFrameBytes turns those rows into one byte per frame.
 */
#include "store/LightFrameStore.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Text.h"
#include "store/LightFrameSchema.h"

namespace corvid {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The error_code overload never throws. A filesystem error reads as a missing file and so leads to
// the create path.
bool FileExists(const std::string& utf8Path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(utf8Path), ec);
}

}  // namespace

std::wstring LightFrameStorePath(const std::wstring& programFolder) {
  std::wstring path = programFolder;
  // A slash is added only when missing, so "/opt/app" and "/opt/app/" both give
  // "/opt/app/db/lightlayer_v1.data".
  if (!path.empty() && path.back() != L'/') path += L'/';
  return path + L"db/lightlayer_v1.data";
}

std::vector<uint8_t> LightFrameBytes(const std::vector<LightFrameRecord>& frames) {
  std::vector<uint8_t> bytes;
  bytes.reserve(frames.size());
  for (const LightFrameRecord& frame : frames)
    bytes.push_back(static_cast<uint8_t>(frame.rgb_value & 0xFF));
  return bytes;
}

// Never destroyed, for the same reason as the settings store: a thread may still be loading
// frames while the process exits. The connection is closed at exit under the lock.
LightFrameStore& LightFrameStore::Instance() {
  // A function-local static, so creation and the atexit registration happen once. The handler's
  // own call to Instance returns this same object.
  static LightFrameStore* const store = [] {
    auto* created = new LightFrameStore;
    std::atexit([] { Instance().CloseAtExit(); });
    return created;
  }();
  return *store;
}

LightFrameStore::~LightFrameStore() { CloseAtExit(); }

void LightFrameStore::CloseAtExit() {
  Lock lock(mutex_);
  if (openSucceeded_) db_.Close();
}

bool LightFrameStore::OpenLightFrameStore(const std::wstring& programFolder) {
  Lock lock(mutex_);
  path_ = WideToUtf8(LightFrameStorePath(programFolder));
  if (FileExists(path_)) {
    // An already open connection counts as success without reopening. SQLiteDB::Open fails for any
    // non-empty key_.
    openSucceeded_ = db_.IsOpen() || db_.Open(path_.c_str(), key_, kOpenExistingFlags);
    return openSucceeded_;
  }
  if (!db_.Open(path_.c_str(), key_, kOpenCreateFlags)) {
    openSucceeded_ = false;
    return false;
  }
  bool allSucceeded = true;
  for (const char* statement : sql::kLightFrameSchema)
    allSucceeded = (db_.Exec(statement) == kSqliteOk) && allSucceeded;
  openSucceeded_ = allSucceeded;
  return openSucceeded_;
}

bool LightFrameStore::IsOpen() const {
  Lock lock(mutex_);
  return db_.IsOpen();
}

bool LightFrameStore::OpenSucceeded() const {
  Lock lock(mutex_);
  return openSucceeded_;
}

int LightFrameStore::LoadLightFrames(int32_t lightMode, std::vector<LightFrameRecord>& frames) {
  Lock lock(mutex_);
  frames.clear();
  SQLiteStatement st;
  // With no connection the statement stays unprepared, Step answers SQLITE_MISUSE, and the loop
  // ends with no frames.
  db_.Prepare(st, sql::kLoadLightFrames);
  st.BindInt(1, lightMode);
  while (st.Step() == kSqliteRow) {
    LightFrameRecord frame;
    // SELECT * returns the columns in table order: frames_id, light_id, frameIndex, key_value,
    // rgb_value.
    frame.frames_id = st.ColumnInt(0);
    frame.light_id = st.ColumnInt(1);
    frame.frame_index = st.ColumnInt(2);
    frame.key_value = st.ColumnInt(3);
    frame.rgb_value = st.ColumnInt(4);
    frames.push_back(frame);
  }
  return static_cast<int>(frames.size());
}

}  // namespace corvid
