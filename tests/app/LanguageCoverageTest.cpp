// Every text number that the program's code or its installation data refers to must have
// a wording in both shipped language files; otherwise a caption, a button name or a
// message box shows up empty in one language.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"
#include "platform/LanguageText.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;

// All scanning and every language file path start from the source tree that the CORVID_SOURCE_DIR
// build definition names.
const fs::path kSource = CORVID_SOURCE_DIR;
const fs::path kLanguageFolder = kSource / "assets" / "language";

using testing::ReadBytes;

// Where a number was found, for the failure message.
using References = std::map<int, std::set<std::string>>;

// A constexpr int counts as a text number only if its name contains one of these words; kMaxEvents
// contains none, so its 60 is ignored.
constexpr std::string_view kTextWords[] = {"Text", "Label", "Title", "Caption", "Tooltip", "Message"};

// The cast to unsigned char keeps std::isalnum defined for bytes above 127.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The number `text` holds on its own, or -1.
int WholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  // The limit of 8 digits keeps std::stoi below int overflow, since 99999999 fits. Signs,
  // operators and names fail the digit check, so "700 + value" gives -1.
  if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != text.npos) return -1;
  return std::stoi(std::string(text));
}

// Calls of `function` whose argument (or, for `last_argument`, whose last argument) is a
// literal number: Text(123), GetLanguageText(section, 123).
void FindCalls(std::string_view code, std::string_view function, bool last_argument, std::vector<int>* numbers) {
  // The search resumes one character after each hit, so every occurrence of the name is examined.
  for (size_t at = code.find(function); at != code.npos; at = code.find(function, at + 1)) {
    // A match preceded by an identifier character belongs to a longer name: MyText(6), SetText(5)
    // and the "Text" inside GetLanguageText are all skipped.
    if (at > 0 && IsIdentifierChar(code[at - 1])) continue;
    size_t open = at + function.size();
    while (open < code.size() && std::isspace(static_cast<unsigned char>(code[open]))) ++open;
    // Only a name followed, after blanks, by '(' is taken as a call, so a declaration such as
    // kTextCount[] is passed over.
    if (open >= code.size() || code[open] != '(') continue;
    int depth = 0;
    size_t close = open;
    size_t last_comma = open;
    // Tracks parenthesis depth from the opening '(' and stops at the matching ')'. Only commas at
    // depth 1 separate top-level arguments, so the comma inside Pick(1, 2) is ignored.
    for (; close < code.size(); ++close) {
      if (code[close] == '(') ++depth;
      if (code[close] == ')' && --depth == 0) break;
      if (code[close] == ',' && depth == 1) last_comma = close;
    }
    // A call left unclosed at the end of the text is dropped, and in last-argument mode so is a
    // call with no top-level comma.
    if (close >= code.size() || (last_argument && last_comma == open)) continue;
    const size_t from = last_argument ? last_comma : open;
    // The slice runs from just after the '(' or the last comma up to the ')'. "Text( 300 )" gives
    // " 300 ", which trims to 300; for "GetLanguageText(kDialogSection, Pick(1, 2))" the slice "
    // Pick(1, 2)" is not a whole number.
    if (const int number = WholeNumber(code.substr(from + 1, close - from - 1)); number >= 0) {
      numbers->push_back(number);
    }
  }
}

// Named text numbers: `constexpr int kLeftButtonLabel = 820;`.
void FindNamedNumbers(std::string_view code, std::vector<int>* numbers) {
  // The pattern ends in 'k', so the captured name below starts one character back and includes
  // that 'k'.
  static constexpr std::string_view kStart = "constexpr int k";
  for (size_t at = code.find(kStart); at != code.npos; at = code.find(kStart, at + 1)) {
    size_t end = at + kStart.size();
    while (end < code.size() && IsIdentifierChar(code[end])) ++end;
    // For "constexpr int kLeftButtonLabel = 820;" the name is "kLeftButtonLabel", which contains
    // "Label".
    const std::string_view name = code.substr(at + kStart.size() - 1, end - at - kStart.size() + 1);
    const bool names_a_text = std::any_of(std::begin(kTextWords), std::end(kTextWords),
                                          [&](std::string_view word) { return name.find(word) != name.npos; });
    const size_t equals = code.find('=', end);
    const size_t semicolon = code.find(';', end);
    // The '=' must come before the next ';', otherwise a declaration without an initializer would
    // take a later line's value.
    if (!names_a_text || equals == code.npos || semicolon == code.npos || equals > semicolon) continue;
    // Only blanks may lie between the name and '=', so "kTextCount[] = {1, 2}" is skipped even
    // though its name contains "Text".
    if (!TrimBlanks(code.substr(end, equals - end)).empty()) continue;
    if (const int number = WholeNumber(code.substr(equals + 1, semicolon - equals - 1)); number >= 0) {
      numbers->push_back(number);
    }
  }
}

References ScanSources() {
  References found;
  // Names that are not directories under the source tree are skipped.
  for (const char* folder : {"app", "catalogue", "device", "keys", "profiles", "macros", "lighting", "update",
                             "filterlink", "core", "ui", "tessel"}) {
    if (!fs::is_directory(kSource / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      const std::string code = ReadBytes(entry.path());
      std::vector<int> numbers;
      FindCalls(code, "Text", false, &numbers);
      FindCalls(code, "GetLanguageText", true, &numbers);
      FindNamedNumbers(code, &numbers);
      // Each number maps to the set of files that use it, so several uses within one file are
      // recorded once.
      for (int number : numbers) found[number].insert(fs::relative(entry.path(), kSource).string());
    }
  }
  return found;
}

// Same bound as WholeNumber, at most 8 digits, but without trimming, so " 12" does not count.
bool IsDecimal(const std::string& text) {
  return !text.empty() && text.size() < 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Layout files: key/@name and key/@func_desc name a button and its factory function,
// info/@name a light mode; all three are always text numbers. In the catalogue and any other
// attribute of that family a value counts when it is a number.
void ScanDataFile(const fs::path& path, References* found, std::vector<std::string>* problems) {
  pugi::xml_document doc;
  // A file that does not parse becomes a problem entry and the scan continues with the other
  // files.
  if (!doc.load_file(path.c_str())) {
    problems->push_back(path.string() + " does not load");
    return;
  }
  const std::string where = fs::relative(path, kSource).string();
  // pugixml calls for_each on every node during traverse; returning true lets the walk continue.
  struct Walker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element) return true;
      const std::string element = node.name();
      for (const pugi::xml_attribute attribute : node.attributes()) {
        const std::string name = attribute.name();
        const std::string value = attribute.value();
        // Every attribute in always_number is also in may_be_number, so any decimal value among
        // these five attribute names is recorded. A non-decimal value is reported only for
        // key/@name, key/@func_desc and info/@name; on other elements it is ignored.
        const bool always_number = (element == "key" && (name == "name" || name == "func_desc")) ||
                                   (element == "info" && name == "name");
        const bool may_be_number = name == "name" || name == "func_desc" || name == "desc" ||
                                   name == "layout_desc" || name == "macro_desc";
        if (IsDecimal(value) && (always_number || may_be_number)) {
          (*found)[std::stoi(value)].insert(where);
        } else if (always_number) {
          problems->push_back(where + ": <" + element + " " + name + "=\"" + value + "\"> is not a text number");
        }
      }
      return true;
    }
    References* found;
    std::vector<std::string>* problems;
    std::string where;
  } walker;
  // The local walker cannot capture, so its pointers and location text are filled in before
  // traverse.
  walker.found = found;
  walker.problems = problems;
  walker.where = where;
  doc.traverse(walker);
}

References ScanDataFiles(std::vector<std::string>* problems) {
  References found;
  if (fs::exists(kSource / "assets" / "config.xml")) ScanDataFile(kSource / "assets" / "config.xml", &found, problems);
  if (fs::is_directory(kSource / "assets" / "layouts")) {
    // Only .xml files directly inside assets/layouts are scanned; directory_iterator does not
    // recurse.
    for (const auto& entry : fs::directory_iterator(kSource / "assets" / "layouts")) {
      if (entry.path().extension() == ".xml") ScanDataFile(entry.path(), &found, problems);
    }
  }
  return found;
}

// The numbered lines of section KB.DIALOG, with how often each number occurs.
std::map<int, int> NumbersInLanguageFile(int id) {
  // The file is named by the id, e.g. 1033 gives "1033.lan", and DecodeTextBytes turns its bytes
  // into wide text.
  const std::wstring text = DecodeTextBytes(ReadBytes(kLanguageFolder / (std::to_string(id) + ".lan")));
  std::map<int, int> numbers;
  std::wistringstream lines(text);
  bool in_dialog = false;
  for (std::wstring line; std::getline(lines, line);) {
    // Drops the CR that a CRLF line ending leaves after getline.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty() || line[0] == L';') continue;
    if (line[0] == L'[') {
      // A section header switches counting on or off, so only lines between [KB.DIALOG] and the
      // next header count.
      in_dialog = line == L"[KB.DIALOG]";
      continue;
    }
    // Each line containing '=' counts under the integer ParseLeadingInt reads at its start; a
    // repeated number raises its count above 1.
    if (in_dialog && line.find(L'=') != std::wstring::npos) ++numbers[ParseLeadingInt(line)];
  }
  return numbers;
}

std::wstring TextIn(int language, int number) {
  const fs::path file = kLanguageFolder / (std::to_string(language) + ".lan");
  // A missing key becomes an empty string through value_or, so to these tests a missing text and
  // an empty text look the same.
  return ReadIniValue(Utf8ToWide(file.string()), kDialogSection, IntToWide(number)).value_or(L"");
}

// Expected: 65, 300, 331, 841 (its argument list spans two lines), 820 and 840. Text(700 + value),
// Pick(1, 2), SetText(5), MyText(6), kMaxEvents and kTextCount[] are all rejected.
TEST(LanguageCoverage, TheScannerFindsTheFormsTheCodeUses) {
  const std::string code = R"(
      caption->SetTitle(Text(65));
      list->SetItemText(0, Text( 300 ));
      tip = GetLanguageText(kDialogSection, 331);
      tip = GetLanguageText(std::wstring(L"KB.DIALOG"),
                            841);
      inline constexpr int kLeftButtonLabel = 820;
      constexpr int kGuardTitle = 840;
      shortcut = Text(700 + value);
      other = GetLanguageText(kDialogSection, Pick(1, 2));
      control->SetText(5);
      MyText(6);
      constexpr int kMaxEvents = 60;
      constexpr int kTextCount[] = {1, 2};
  )";
  std::vector<int> numbers;
  FindCalls(code, "Text", false, &numbers);
  FindCalls(code, "GetLanguageText", true, &numbers);
  FindNamedNumbers(code, &numbers);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{65, 300, 331, 820, 840, 841}));
}

TEST(LanguageCoverage, EveryReferencedNumberHasAWordingInBothLanguages) {
  std::vector<std::string> problems;
  References references = ScanSources();
  // Data-file references are merged into the source references, so one number can list both code
  // files and layout files.
  for (const auto& [number, places] : ScanDataFiles(&problems)) references[number].insert(places.begin(), places.end());
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // Fails outright if the scan found no numbers at all, instead of passing with nothing checked.
  ASSERT_FALSE(references.empty());

  for (const auto& [number, places] : references) {
    for (int language : {kLanguageEnglish, kLanguageChinese}) {
      EXPECT_FALSE(TextIn(language, number).empty())
          << "text " << number << " is missing in " << language << ".lan; used in "
          << ::testing::PrintToString(places);
    }
  }
}

// Both files must hold the same set of numbers in [KB.DIALOG], each exactly once, and every text
// must be non-empty, no longer than kLanguageTextMaxLength and free of U+FFFD.
TEST(LanguageCoverage, BothFilesHoldTheSameNumbersOnceEach) {
  const std::map<int, int> english = NumbersInLanguageFile(kLanguageEnglish);
  const std::map<int, int> chinese = NumbersInLanguageFile(kLanguageChinese);
  ASSERT_FALSE(english.empty());
  std::set<int> english_numbers, chinese_numbers;
  for (const auto& [number, count] : english) {
    english_numbers.insert(number);
    EXPECT_EQ(count, 1) << "text " << number << " appears " << count << " times in 1033.lan";
  }
  for (const auto& [number, count] : chinese) {
    chinese_numbers.insert(number);
    EXPECT_EQ(count, 1) << "text " << number << " appears " << count << " times in 2052.lan";
  }
  EXPECT_EQ(english_numbers, chinese_numbers);
  for (int number : english_numbers) {
    for (int language : {kLanguageEnglish, kLanguageChinese}) {
      const std::wstring text = TextIn(language, number);
      EXPECT_FALSE(text.empty()) << "text " << number << " of " << language << ".lan is empty";
      EXPECT_LE(text.size(), kLanguageTextMaxLength) << "text " << number << " of " << language << ".lan";
      EXPECT_EQ(text.find(L'\uFFFD'), std::wstring::npos) << "text " << number << " is not valid UTF-8";
    }
  }
}

// Stored profile and macro names are shown in the current language by recognising these
// words at their start, so the words themselves are fixed.
TEST(LanguageCoverage, TheProgramFolderShipsTheWordsThatNamesAreBuiltFrom) {
  // Reads through the GetLanguageText overload that takes the program folder from
  // CORVID_PROGRAM_DIR.
  const std::wstring program = Utf8ToWide(CORVID_PROGRAM_DIR);
  EXPECT_EQ(GetLanguageText(program, kLanguageEnglish, kDialogSection, 65), L"Profile");
  EXPECT_EQ(GetLanguageText(program, kLanguageEnglish, kDialogSection, 331), L"Macro");
  EXPECT_EQ(GetLanguageText(program, kLanguageChinese, kDialogSection, 65), L"配置方案");
  EXPECT_EQ(GetLanguageText(program, kLanguageChinese, kDialogSection, 331), L"宏");
}

}  // namespace
}  // namespace corvid
