#pragma once
// Running the built corvidctl in a private home and reading what it left behind: its output,
// its exit status, the report log and the settings database.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "support/TempDir.h"

namespace corvid::testing {

struct CtlResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

class CtlHome {
 public:
  std::filesystem::path Log() const { return home_.dir().path() / "reports.log"; }
  std::filesystem::path Dir() const { return home_.dir().path(); }

  // corvidctl of the built program folder with the arguments (single words, no quoting needed).
  CtlResult Run(const std::string& args) const { return RunFrom(CORVID_PROGRAM_DIR, args); }

  // The same from another program folder, e.g. a copy of the built one.
  CtlResult RunFrom(const std::filesystem::path& program_folder, const std::string& args) const {
    return Finish(Start(program_folder, args));
  }

  // corvidctl once per argument list, all running at the same time; results in that order.
  std::vector<CtlResult> RunTogether(const std::vector<std::string>& arg_lists) const {
    std::vector<FILE*> pipes;
    for (const auto& args : arg_lists) pipes.push_back(Start(CORVID_PROGRAM_DIR, args));
    std::vector<CtlResult> results;
    for (FILE* pipe : pipes) results.push_back(Finish(pipe));
    return results;
  }

  // With the virtual mouse and the report log.
  CtlResult Mouse(const std::string& arrangement, const std::string& args) const {
    return Run("--virtual-mouse=" + arrangement + " --report-log " + Log().string() + " " + args);
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(Log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void ClearLog() const { std::filesystem::remove(Log()); }

  // Log lines other than the status queries of scans and polls.
  std::vector<std::string> CommandLines() const {
    std::vector<std::string> lines;
    for (const auto& line : LogLines()) {
      if (line.rfind("OUT 00 08 FD ", 0) == 0 || line.rfind("OUT 00 BB AA 99 88 09 FD ", 0) == 0) continue;
      lines.push_back(line);
    }
    return lines;
  }

  std::filesystem::path Database() const {
    return home_.documents() / "Ardenza V4 Max Gaming Mouse(209) Files" / "db" /
           "Ardenza V4 Max Gaming Mouse(209)_V2_data_v6.db";
  }

  // The first column of the first row of a query, as text; nullopt when there is no row.
  std::optional<std::string> Query(const std::string& sql) const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return std::nullopt;
    }
    std::optional<std::string> value;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      value = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }

  std::optional<std::string> Config(int profile, const std::string& key) const {
    return Query("SELECT value FROM t_configdata WHERE profile = " + std::to_string(profile) + " AND key = '" + key + "'");
  }

 private:
  static FILE* Start(const std::filesystem::path& program_folder, const std::string& args) {
    const std::string command = "'" + (program_folder / "corvidctl").string() + "' " + args + " 2>&1";
    return popen(command.c_str(), "r");
  }

  static CtlResult Finish(FILE* pipe) {
    CtlResult result;
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
  }

  IsolatedHome home_;
};

// "OUT 00 08 F9 ..." padded with zero bytes to the 65 bytes of a log line.
inline std::string LogLine(const std::string& kind, const std::string& leading_hex) {
  std::string line = kind + " " + leading_hex;
  for (size_t count = (leading_hex.size() + 1) / 3; count < 65; ++count) line += " 00";
  return line;
}

}  // namespace corvid::testing
