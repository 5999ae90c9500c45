// corvidctl's bash completion and man page against what corvidctl itself accepts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::Quoted;
using testing::RunShell;
using testing::TempDir;

const fs::path kCompletion = fs::path(CORVID_SOURCE_DIR) / "assets/install/corvidctl.bash-completion";

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What the completion offers for the command line `words`, whose last word is the one being
// completed. Each word is given to bash as it is, so "=" and "" stand for themselves.
std::vector<std::string> Complete(const std::vector<std::string>& words) {
  std::string array;
  for (const auto& word : words) array += " " + Quoted(word);
  const auto run = RunShell("bash -c " + Quoted("source " + Quoted(kCompletion) + "; COMP_WORDS=(corvidctl" + array +
                                                "); COMP_CWORD=" + std::to_string(words.size()) +
                                                "; _corvidctl; printf '%s\\n' \"${COMPREPLY[@]}\""));
  std::vector<std::string> offered;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) offered.push_back(line);
  return offered;
}

TEST(Completion, OffersWhatEachPositionTakes) {
  TempDir logs;
  logs.Write("run one.log", "");
  logs.Write("run two.log", "");
  const std::string folder = logs.path().string() + "/";
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {{""}, Words("status dpi rate wake profile button macro light live autostart pointer reset update help")},
      {{"pro"}, {"profile"}},
      {{"dpi", ""}, Words("select set colour color")},
      {{"dpi", "set", ""}, Words("1 2 3 4 5 6")},
      {{"dpi", "colour", "2", ""}, Words("0 1 2 3 4 5 6")},
      {{"dpi", "set", "2", ""}, {}},
      {{"rate", ""}, Words("125 250 500 1000")},
      {{"wake", ""}, Words("1 2")},
      {{"profile", ""}, Words("activate export import")},
      {{"macro", ""}, Words("list show new rename delete add-event playback assign export import")},
      {{"macro", "add-event", "3", ""}, Words("down up")},
      {{"macro", "add-event", "3", "down", ""}, {}},
      {{"macro", "playback", "3", "5", ""}, Words("once held toggle")},
      {{"macro", "assign", ""}, Words("208 209 210 211 212 213 214")},
      {{"profile", "import", folder + "run"}, {folder + "run one.log", folder + "run two.log"}},
      {{"macro", "export", "2", folder + "run"}, {folder + "run one.log", folder + "run two.log"}},
      {{"button", "assign", ""}, Words("208 209 210 211 212 213 214")},
      {{"button", "assign", "212", ""}, Words("mouse key media shortcut macro")},
      {{"reset", ""}, {"--yes"}},
      {{"autostart", ""}, Words("on off status")},
      {{"pointer", ""}, Words("speed precision wheel double-click")},
      {{"pointer", "precision", ""}, Words("on off")},
      {{"pointer", "wheel", ""}, {"page"}},
      {{"pointer", "speed", ""}, {}},
      {{"update", ""}, {"firmware"}},
      {{"--r"}, {"--report-log"}},
      // --virtual-mouse takes its arrangement only after '=', split off by bash or not.
      {{"--virtual-mouse", "=", ""}, Words("cable receiver both receiver-off")},
      {{"--virtual-mouse", "="}, Words("cable receiver both receiver-off")},
      {{"--virtual-mouse", "=", "rec"}, Words("receiver receiver-off")},
      {{"--virtual-mouse=b"}, {"--virtual-mouse=both"}},
      {{"--virtual-mouse", ""}, Words("status dpi rate wake profile button macro light live autostart pointer reset update help")},
      {{"light", ""}, Words("set area")},
      {{"light", "set", "4", ""}, Words("brightness speed direction scheme colour")},
      {{"light", "set", "4", "direction", ""}, Words("left right")},
      {{"light", "set", "4", "brightness", ""}, {}},
      {{"light", "set", "4", "brightness", "2", "sch"}, {"scheme"}},
      {{"live", ""}, Words("music screen")},
      {{"live", "music", ""}, {"--frames"}},
      {{"--frames", "5", "live", ""}, Words("music screen")},
      {{"live", "music", "--frames", ""}, {}},
      // Options and their values do not count as command words.
      {{"--virtual-mouse", "=", "both", "--report-log", "x.log", "dpi", ""}, Words("select set colour color")},
      {{"--report-log", "=", "x.log", "--yes", "wake", ""}, Words("1 2")},
      // A log file name is completed as a file, blanks and all.
      {{"--report-log", folder + "run"}, {folder + "run one.log", folder + "run two.log"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& word : c.words) line += "[" + word + "]";
    SCOPED_TRACE(line);
    std::vector<std::string> offered = Complete(c.words);
    std::sort(offered.begin(), offered.end());
    std::vector<std::string> expected = c.offered;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(offered, expected);
  }
}

// One line of corvidctl's usage: "  dpi set LEVEL DPI    what it does" gives the command
// "dpi" and the words "set" (a literal) and "LEVEL" "DPI" (placeholders).
struct UsageLine {
  std::string command;
  std::string second;  // the word after the command, as written ("set", "125|250|500|1000", ...)
};

struct Usage {
  std::vector<UsageLine> lines;
  std::set<std::string> options;
};

Usage ReadUsage() {
  const auto help = RunShell(Quoted(fs::path(CORVID_PROGRAM_DIR) / "corvidctl") + " --help");
  EXPECT_EQ(help.status, 0) << help.output;
  Usage usage;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.output.begin(), help.output.end(), option); it != std::sregex_iterator(); ++it)
    usage.options.insert(it->str());
  const std::regex command_line("^  ([a-z][a-z-]*)(?: ([^ ]+))?( .*)?$");
  std::istringstream in(help.output);
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_match(line, match, command_line)) usage.lines.push_back({match[1], match[2]});
  }
  return usage;
}

// The literal choices a usage word allows: "[firmware]" -> firmware, "1|2" -> 1, 2, and
// none for a placeholder such as LEVEL.
std::vector<std::string> Choices(const std::string& word) {
  std::string bare;
  for (char c : word)
    if (c != '[' && c != ']') bare += c;
  std::vector<std::string> choices;
  std::istringstream in(bare);
  for (std::string choice; std::getline(in, choice, '|');)
    if (!choice.empty() && !std::isupper(static_cast<unsigned char>(choice[0]))) choices.push_back(choice);
  return choices;
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A command or option added to corvidctl without its completion fails here.
TEST(Completion, KnowsEveryCommandAndOptionOfTheUsage) {
  const Usage usage = ReadUsage();
  ASSERT_GE(usage.lines.size(), 10u) << "the usage text changed its layout";
  std::vector<std::string> unknown;
  const std::vector<std::string> commands = Complete({""});
  for (const auto& line : usage.lines) {
    if (!Contains(commands, line.command)) unknown.push_back(line.command);
    const std::vector<std::string> offered = Complete({line.command, ""});
    for (const auto& choice : Choices(line.second))
      if (!Contains(offered, choice)) unknown.push_back(line.command + " " + choice);
  }
  const std::vector<std::string> options = Complete({"--"});
  for (const auto& option : usage.options)
    if (!Contains(options, option)) unknown.push_back(option);
  EXPECT_THAT(unknown, IsEmpty());
}

// The same for the man page, read as man renders it.
TEST(ManPage, DescribesEveryCommandAndOptionOfTheUsage) {
  const auto page = RunShell("MANWIDTH=1000 man -E ascii -l " +
                             Quoted(fs::path(CORVID_BINARY_DIR) / "install/corvidctl.1") + " 2>/dev/null");
  ASSERT_EQ(page.status, 0);
  const Usage usage = ReadUsage();
  std::vector<std::string> missing;
  for (const auto& line : usage.lines) {
    const std::string entry = line.command + (Choices(line.second).empty() ? "" : " " + line.second);
    if (page.output.find(entry) == std::string::npos) missing.push_back(entry);
  }
  for (const auto& option : usage.options)
    if (page.output.find(option) == std::string::npos) missing.push_back(option);
  EXPECT_THAT(missing, IsEmpty());
}

}  // namespace
}  // namespace corvid
