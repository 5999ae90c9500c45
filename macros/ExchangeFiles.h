#pragma once
// Exchange files: a profile's button assignments with the macros they play, or a single
// macro, saved as UTF-8 XML and read back on this or another computer.
//
// Reading trusts nothing in the file. A file that is too large, not one well-formed document,
// nested too deeply, over the item limits or carrying control characters or overlong texts in
// its names is refused whole, and the database stays exactly as it was. What is read is held
// to what the editor can produce, and everything a file adds is written in one transaction.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/Records.h"

namespace corvid {

class SettingsStore;

// The first line of every exchange file, byte for byte.
inline constexpr char kExchangeDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

inline constexpr size_t kMaxExchangeFileBytes = 4 * 1024 * 1024;
inline constexpr size_t kMaxExchangeKeyItems = 64;
inline constexpr size_t kMaxExchangeMacros = 64;
inline constexpr size_t kMaxExchangeMacroEvents = 254;
inline constexpr size_t kMaxExchangeTextLength = 256;  // characters of a name or description
inline constexpr size_t kMaxExchangeDepth = 8;         // the formats nest four levels deep

// One macro of a file, as it will be stored.
struct ExchangeMacro {
  int32_t file_id = 0;  // macro_id in the exporting database (profile files only)
  MacroRecord macro;    // settings already held to the editor's ranges, link_count 0
  std::vector<MacroEventRecord> events;
};

struct ProfileExchange {
  std::vector<KeyAssignmentRecord> keys;  // fn_layer 0, profile not yet set
  std::vector<ExchangeMacro> macros;
};

// --- Writing --------------------------------------------------------------------------------

// The file text of a profile: `shown_name` is the name the profile list shows. Macros bound to
// several buttons are written once per binding; a binding whose macro no longer exists is
// written without one.
std::string BuildProfileExchange(SettingsStore& store, int32_t profile, const std::wstring& shown_name);
// The file text of a macro; empty when there is no such macro.
std::string BuildMacroExchange(SettingsStore& store, int32_t macro_id);

// Replaces the file in one step (an existing file stays whole when writing fails). False when
// the file could not be written, or for the macro file when there is no such macro.
bool ExportProfileFile(SettingsStore& store, int32_t profile, const std::wstring& shown_name, const std::wstring& path);
bool ExportMacroFile(SettingsStore& store, int32_t macro_id, const std::wstring& path);

// --- Reading --------------------------------------------------------------------------------

enum class ExchangeReadStatus {
  kRead,
  kMissing,    // no such file
  kUnreadable, // not a regular file, or it could not be read
  kTooLarge,
  kMalformed,  // not one well-formed document, the wrong root, or nested too deeply
  kOverLimit,  // more items, macros or events than a file may hold
  kBadText,    // a name or description with control characters or over the length limit
};

ExchangeReadStatus ReadExchangeBytes(const std::wstring& path, std::string& bytes);
// The file's contents, checked and held to the editor's ranges. Key items whose button code is
// not in `button_codes` are left out.
ExchangeReadStatus ParseProfileExchange(const std::string& bytes, std::span<const int32_t> button_codes,
                                        ProfileExchange& out);
// The first macro of a macro file.
ExchangeReadStatus ParseMacroExchange(const std::string& bytes, ExchangeMacro& out);

// --- Importing ------------------------------------------------------------------------------

struct ImportedMacro {
  int32_t macro_id = 0;
  std::wstring name;
};

struct ImportResult {
  ExchangeReadStatus read = ExchangeReadStatus::kUnreadable;
  bool stored = false;  // everything the file adds was written (false: nothing was)
  std::vector<ImportedMacro> macros;  // created, in file order
  int assignments = 0;                // button rows stored for the profile
  bool ok() const { return read == ExchangeReadStatus::kRead && stored; }
};

// Adds the file's macros (a macro that exists with the same name and id is not added again,
// nor is a second macro of the same file id) and stores its button rows for `profile` (none
// when profile is 0), macro bindings pointing at the macros as stored here. A binding whose
// macro is neither in the file nor stored here is left out. All in one transaction.
ImportResult ImportProfileExchange(SettingsStore& store, const ProfileExchange& exchange, int32_t profile);
ImportResult ImportProfileFile(SettingsStore& store, const std::wstring& path, int32_t profile,
                               std::span<const int32_t> button_codes);

// Adds the macro under the file's name, even when a macro of that name exists.
ImportResult ImportMacroExchange(SettingsStore& store, const ExchangeMacro& exchange);
ImportResult ImportMacroFile(SettingsStore& store, const std::wstring& path);

}  // namespace corvid
