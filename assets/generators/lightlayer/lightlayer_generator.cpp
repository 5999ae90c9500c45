// Writes the light-frame store delivered with the program. Usage: lightlayer_generator <file>
//
// Each light mode gets a run of frames; a frame is one row per key (frame-major order), the
// key's HID usage code in key_value and its colour (0x00BBGGRR) in rgb_value. Readers of the
// keyboard picture use the low byte of the colour as the key's level, so every pattern keeps
// its brightness in the red byte.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "store/LightFrameSchema.h"

namespace {

constexpr int kSweepMode = 2;
constexpr int kBreathingMode = 3;
constexpr int kRainbowMode = 4;

constexpr int kColumns = 22;  // a full-size board is about 22 keys wide
constexpr double kPi = 3.14159265358979323846;

struct Frame {
  int mode;
  int index;
  int key;
  uint32_t rgb;
};

// Letters, digits, punctuation, function, navigation and keypad keys, then the modifiers.
std::vector<int> KeyboardKeys() {
  std::vector<int> keys;
  for (int usage = 0x04; usage <= 0x65; ++usage) keys.push_back(usage);
  for (int usage = 0xE0; usage <= 0xE7; ++usage) keys.push_back(usage);
  return keys;
}

uint32_t Rgb(int red, int green, int blue) {
  return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
         (static_cast<uint32_t>(blue) << 16);
}

// A band of light moving left to right, red on a blue ground.
void AddSweep(const std::vector<int>& keys, std::vector<Frame>& frames) {
  for (int f = 0; f < kColumns; ++f) {
    for (size_t i = 0; i < keys.size(); ++i) {
      const int column = static_cast<int>(i) % kColumns;
      const int level = std::max(0, 255 - 85 * std::abs(column - f));
      frames.push_back({kSweepMode, f, keys[i], Rgb(level, 0, 255 - level)});
    }
  }
}

// The whole board fading white in and out.
void AddBreathing(const std::vector<int>& keys, std::vector<Frame>& frames) {
  constexpr int kSteps = 32;
  for (int f = 0; f < kSteps; ++f) {
    const int level = static_cast<int>(std::lround(255.0 * (1.0 - std::cos(2.0 * kPi * f / kSteps)) / 2.0));
    for (int key : keys) frames.push_back({kBreathingMode, f, key, Rgb(level, level, level)});
  }
}

// Hue running across the columns and shifting with every frame.
void AddRainbow(const std::vector<int>& keys, std::vector<Frame>& frames) {
  constexpr int kSteps = 24;
  for (int f = 0; f < kSteps; ++f) {
    for (size_t i = 0; i < keys.size(); ++i) {
      const int column = static_cast<int>(i) % kColumns;
      const double angle = 2.0 * kPi * (column + f * kColumns / double(kSteps)) / kColumns;
      const auto channel = [&](double shift) {
        return static_cast<int>(std::lround((std::sin(angle + shift) + 1.0) * 127.5));
      };
      frames.push_back({kRainbowMode, f, keys[i], Rgb(channel(0), channel(2.0944), channel(-2.0944))});
    }
  }
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Write(const std::string& path, const std::vector<Frame>& frames) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  // Same statements as the program runs on a new file; its index statement fails there too,
  // so the shipped file has exactly the tables a freshly created one has.
  for (const char* statement : corvid::sql::kLightFrameSchema) Exec(db, statement);

  bool ok = Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, corvid::sql::kInsertLightFrame, -1, &insert, nullptr) == SQLITE_OK;
  for (const Frame& frame : frames) {
    if (!ok) break;
    sqlite3_bind_int(insert, 1, frame.mode);
    sqlite3_bind_int(insert, 2, frame.index);
    sqlite3_bind_int(insert, 3, frame.key);
    sqlite3_bind_int(insert, 4, static_cast<int>(frame.rgb));
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = Exec(db, "END") && ok;
  return sqlite3_close(db) == SQLITE_OK && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lightlayer_generator <output file>\n");
    return 2;
  }
  const std::filesystem::path target = argv[1];
  const std::filesystem::path staging = target.string() + ".new";
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::remove(staging, ec);

  std::vector<Frame> frames;
  const std::vector<int> keys = KeyboardKeys();
  AddSweep(keys, frames);
  AddBreathing(keys, frames);
  AddRainbow(keys, frames);

  // Built aside and moved into place, so a failed run never leaves half a file behind.
  if (!Write(staging.string(), frames)) {
    std::fprintf(stderr, "lightlayer_generator: cannot write %s\n", staging.c_str());
    std::filesystem::remove(staging, ec);
    return 1;
  }
  std::filesystem::rename(staging, target, ec);
  if (ec) {
    std::fprintf(stderr, "lightlayer_generator: cannot replace %s\n", target.c_str());
    return 1;
  }
  return 0;
}
