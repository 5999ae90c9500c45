#pragma once
// The close question answered with "exit" in a settings file, as a user who chose it once:
// a program started afterwards (or still running) ends on its close button without asking.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace corvid::testing {

inline void StoreExitOnClose(const std::filesystem::path& settings_file) {
  std::string kept;
  if (std::ifstream in{settings_file}) {
    for (std::string line; std::getline(in, line);)
      if (line.rfind("exit_mode=", 0) != 0) kept += line + "\n";
  }
  std::filesystem::create_directories(settings_file.parent_path());
  std::ofstream(settings_file, std::ios::trunc) << kept << "exit_mode=2\n";
}

}  // namespace corvid::testing
