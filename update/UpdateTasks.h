#pragma once
// The update worker tasks: checking the server for a newer program or firmware tool,
// downloading its archive into the data folder's "temp/", unpacking it and handing over to
// the program it contains, which ends this process.
//
// The tasks run on the device worker. They know nothing of the device set, the catalogue
// or the toolkit: the host (the main window's worker, or corvidctl) keeps an UpdateContext
// filled from config.xml and the model's layout file and passes the selected device's
// release number in.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "update/Fetch.h"
#include "update/Unpack.h"

namespace corvid {

// Longest "version" answer taken from the server, once its surrounding blanks and line
// ends are gone; longer answers are error pages.
inline constexpr size_t kMaxVersionAnswerChars = 10;

enum class UpdateKind { kSoftware, kFirmwareTool };

// Why a download gave nothing to start.
enum class DownloadRefusal {
  kTransfer,        // the archive did not arrive (the FetchFailure says why)
  kDigestMismatch,  // it differs from the digest the server published; it was deleted
  kUnpackLimit,     // unpacking it went beyond its size, ratio or entry limits
};

// How the tasks report to whoever shows them. Every hook is optional; the main window shows
// nothing, corvidctl prints.
class UpdateView {
 public:
  virtual ~UpdateView() = default;
  // The server's answer was accepted as the latest version.
  virtual void OnLatestVersion(UpdateKind, const std::wstring& /*latest*/) {}
  virtual void OnDownloadStarted(UpdateKind, const std::wstring& /*url*/) {}
  // `total` is 0 when the server announced no length.
  virtual void OnDownloadProgress(UpdateKind, uint64_t /*received*/, uint64_t /*total*/) {}
  // Called before OnDownloadFailed when the archive was refused or did not arrive.
  virtual void OnDownloadRefused(UpdateKind, DownloadRefusal, FetchFailure) {}
  // The download gave no program to hand over to; this process keeps running.
  virtual void OnDownloadFailed(UpdateKind, const std::wstring& /*programPath*/) {}
  // The archive came over a connection that proved nothing about its sender (plain http,
  // or https redirected to http): it was unpacked into `folder` but its program was not
  // started. The user is to be told where it lies and decides; this process keeps running.
  virtual void OnNotStarted(UpdateKind, const std::wstring& /*programPath*/, const std::wstring& /*folder*/) {}
  // The program was started; this process ends right after the call.
  virtual void OnHandOver(UpdateKind, const std::wstring& /*programPath*/) {}
};

// What the update tasks read and write between runs. The host fills the configuration values
// and keeps the context alive for the whole run (tasks 19 and 21, 20 and 22 share it).
struct UpdateContext {
  // config.xml: "software" -> "version", and "software" -> "upgrade" -> "url".
  std::wstring installedSoftwareVersion;
  std::wstring softwareBaseUrl;
  // The selected model's layout file: "firmware" -> "url" (empty when the model has none).
  std::wstring firmwareBaseUrl;
  // Written by the checks, read by the downloads.
  std::wstring latestSoftwareVersion;
  std::wstring latestFirmwareVersion;

  // Where "temp/" lives: the data folder, ending in "/". Without one nothing is downloaded.
  std::wstring dataFolder;
  FetchOptions fetch;
  UnpackLimits unpack;
  UpdateView* view = nullptr;
  // The hand-over's two steps; empty means StartProgram and std::exit. Tests replace them to
  // watch the hand-over without ending the test process.
  std::function<bool(const std::wstring& program)> startProgram;
  std::function<void(int exitCode)> exitProcess;
};

// Task 19. Asks softwareBaseUrl + "version"; the answer, without surrounding blanks and line
// ends, becomes the latest software version when it has 1 to 10 characters. True when the download (task 21) is due: the latest version is
// newer or has a different number of components. Any other answer or failure changes
// nothing and returns false.
bool CheckSoftwareVersion(UpdateContext& context);

// Task 20. Clears the latest firmware version, asks firmwareBaseUrl + "version" and keeps
// the answer as task 19 does. True when the download (task 22) is due: the answer, read
// as decimal, is above `releaseNumber` printed as "%x" and read as decimal.
bool CheckFirmwareVersion(UpdateContext& context, uint32_t releaseNumber);

enum class DownloadOutcome {
  kNoArchive,       // not attempted (unsafe version text) or the transfer failed
  kDigestMismatch,  // the archive did not match its published digest and was deleted
  kUnpackRefused,   // unpacking went beyond its limits; nothing is started
  kNoProgram,       // the archive arrived but gave no program that could be started
  kNotStarted,      // unpacked, but it came over plain http: the program is left for the user
  kHandedOver,      // the program was started and the process exit was called
};

// Tasks 21 and 22. Fetch base URL + "//" + "Mouse-Software-<v>.zip" ("FlashPilot-<v>.zip")
// into data folder + "temp/". When the server publishes "<archive URL>.sha256", the archive
// must match it before anything else happens. Then unpack it there (the archive is deleted
// when it opened) and, only when every request went over verified https, start
// "Mouse-Software-<v>.exe" ("FlashPilot-<v>.exe") from there and end the process with exit
// code 0. The process only ends when a program was started.
DownloadOutcome DownloadSoftware(UpdateContext& context);
DownloadOutcome DownloadFirmwareTool(UpdateContext& context);

// Names of the files in "temp/" for a version.
std::wstring ArchiveName(UpdateKind kind, const std::wstring& version);
std::wstring ProgramName(UpdateKind kind, const std::wstring& version);

// A version text that can be part of a file name and an address: no path separators, no
// control characters (C0, DEL or C1), not "." or "..".
bool IsUsableVersionName(const std::wstring& version);

// The server's answer without the blanks and line ends around it ("1.0.3\r\n" is "1.0.3").
std::wstring TrimVersionAnswer(std::wstring_view answer);

// A text from the server (or an address or path made from one) as it may be shown: every
// control character (C0, DEL, C1) becomes U+FFFD, so nothing the server sends can steer a
// terminal or hide part of a line.
std::wstring ShownText(std::wstring_view text);

}  // namespace corvid
