#pragma once
// The light-frame store: a read-only SQLite file shipped in the program folder
// (db/lightlayer_v1.data) with animation frames per light mode number. The keyboard-family
// light page shows them; the program never writes frames.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "store/Records.h"
#include "store/SQLite.h"

namespace corvid {

// <program folder>db/lightlayer_v1.data
std::wstring LightFrameStorePath(const std::wstring& programFolder);

// One byte per frame, the low byte of its colour, in list order: the form the keyboard
// picture takes.
std::vector<uint8_t> LightFrameBytes(const std::vector<LightFrameRecord>& frames);

class LightFrameStore {
 public:
  static LightFrameStore& Instance();

  LightFrameStore() = default;
  ~LightFrameStore();
  LightFrameStore(const LightFrameStore&) = delete;
  LightFrameStore& operator=(const LightFrameStore&) = delete;

  // Opens the shipped file; a missing file is created with empty tables. Creation reports
  // false even then, because the schema's index statement names a table that does not
  // exist; the tables are made and the connection stays open, so loads simply find no
  // frames. The result is remembered.
  bool OpenLightFrameStore(const std::wstring& programFolder);
  bool IsOpen() const;
  bool OpenSucceeded() const;
  // Closes the connection when the last open succeeded (a file created on this run keeps its
  // connection until the object goes).
  void CloseAtExit();

  // The frames of one light mode in the file's row order (not sorted by frame index).
  int LoadLightFrames(int32_t lightMode, std::vector<LightFrameRecord>& frames);

 private:
  mutable std::recursive_mutex mutex_;
  SQLiteDB db_;
  std::string path_;
  std::string key_;
  bool openSucceeded_ = false;
};

}  // namespace corvid
