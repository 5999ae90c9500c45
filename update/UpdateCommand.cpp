/*
 * Runs the check task and, when it finds a newer version, the download task in the foreground,
 * printing each step for the command line. RunUpdateCommand swaps the context's view for a
 * PrintingView that prints the hooks worth showing and forwards every hook to the host's view,
 * then puts the host's view back. Server texts are printed only through Printable. The exit code
 * comes from the check result and the download outcome.
 */
#include "update/UpdateCommand.h"

#include "platform/Text.h"
#include "update/Versions.h"

namespace corvid {
namespace {

// Control characters become U+FFFD before conversion, so server text cannot send terminal escapes.
std::string Printable(const std::wstring& text) { return WideToUtf8(ShownText(text)); }

const char* TransferFailureText(FetchFailure failure) {
  switch (failure) {
    // Reached through kTransfer when the archive file is missing although the fetch reported no
    // failure.
    case FetchFailure::kNone: return "the archive could not be kept";
    case FetchFailure::kNotAWebAddress: return "not a web address";
    case FetchFailure::kUnreachable: return "the server could not be reached";
    case FetchFailure::kUntrusted: return "the server's certificate could not be verified";
    case FetchFailure::kHttpStatus: return "the server has no such archive";
    case FetchFailure::kTooManyRedirects: return "too many redirects";
    case FetchFailure::kTooLarge: return "the archive is larger than allowed";
    case FetchFailure::kTooSlow: return "the transfer was too slow";
    case FetchFailure::kStalled: return "the server stopped sending";
    case FetchFailure::kTimedOut: return "the transfer took too long";
    case FetchFailure::kWriteFailed: return "the archive could not be written";
  }
  // Fallback for values outside the listed enumerators, so a text is always returned.
  return "the transfer failed";
}

// Only transfer refusals consult the FetchFailure.
std::string RefusalText(DownloadRefusal why, FetchFailure failure) {
  switch (why) {
    case DownloadRefusal::kTransfer: return TransferFailureText(failure);
    case DownloadRefusal::kDigestMismatch: return "the archive does not match the digest the server publishes; it was deleted";
    case DownloadRefusal::kUnpackLimit: return "the archive unpacks to more than allowed";
  }
  return "refused";
}

// The latest version and progress hooks print nothing, since RunUpdateCommand prints the latest
// version itself. forward_ may be null.
class PrintingView : public UpdateView {
 public:
  PrintingView(std::ostream& out, UpdateView* forward) : out_(out), forward_(forward) {}

  void OnLatestVersion(UpdateKind kind, const std::wstring& latest) override {
    if (forward_) forward_->OnLatestVersion(kind, latest);
  }
  void OnDownloadStarted(UpdateKind kind, const std::wstring& url) override {
    out_ << "downloading: " << Printable(url) << std::endl;
    if (forward_) forward_->OnDownloadStarted(kind, url);
  }
  void OnDownloadProgress(UpdateKind kind, uint64_t received, uint64_t total) override {
    if (forward_) forward_->OnDownloadProgress(kind, received, total);
  }
  void OnDownloadRefused(UpdateKind kind, DownloadRefusal why, FetchFailure failure) override {
    out_ << "download refused: " << RefusalText(why, failure) << std::endl;
    if (forward_) forward_->OnDownloadRefused(kind, why, failure);
  }
  void OnNotStarted(UpdateKind kind, const std::wstring& program, const std::wstring& folder) override {
    out_ << "not started: the download came over an unauthenticated connection (not https); the new version is in "
         << Printable(folder) << " (" << Printable(program) << ") for you to check and start yourself" << std::endl;
    if (forward_) forward_->OnNotStarted(kind, program, folder);
  }
  void OnDownloadFailed(UpdateKind kind, const std::wstring& program) override {
    out_ << "download failed: " << Printable(program) << " not started" << std::endl;
    if (forward_) forward_->OnDownloadFailed(kind, program);
  }
  void OnHandOver(UpdateKind kind, const std::wstring& program) override {
    // Flushed here: the process ends right after this call.
    out_ << "starting: " << Printable(program) << std::endl;
    if (forward_) forward_->OnHandOver(kind, program);
  }

 private:
  std::ostream& out_;
  UpdateView* forward_;
};

}  // namespace

int RunUpdateCommand(UpdateContext& context, bool firmware, uint32_t releaseNumber, std::ostream& out) {
  UpdateView* const hostView = context.view;
  PrintingView view(out, hostView);
  // Set before the check, because the tasks report through context.view.
  context.view = &view;

  out << "installed: "
      << Printable(firmware ? FirmwareVersionText(releaseNumber) : context.installedSoftwareVersion) << "\n";
  // CheckSoftwareVersion writes only an accepted answer, so without this a value from an earlier
  // run would survive a failed check. The firmware check clears its own.
  context.latestSoftwareVersion.clear();
  const bool newer = firmware ? CheckFirmwareVersion(context, releaseNumber) : CheckSoftwareVersion(context);
  const std::wstring& latest = firmware ? context.latestFirmwareVersion : context.latestSoftwareVersion;

  int code = kUpdateUpToDate;
  // An empty latest version means the check found no usable answer and returned false.
  if (latest.empty()) {
    out << "latest: unknown" << std::endl;
    code = kUpdateUnknown;
  } else {
    out << "latest: " << Printable(latest) << "\n";
    if (!newer) {
      out << "up to date" << std::endl;
    } else {
      const DownloadOutcome outcome = firmware ? DownloadFirmwareTool(context) : DownloadSoftware(context);
      // kHandedOver only comes back when the context's exitProcess returns; otherwise the process
      // has already ended.
      code = outcome == DownloadOutcome::kHandedOver   ? kUpdateUpToDate
             : outcome == DownloadOutcome::kNotStarted ? kUpdateNotStarted
                                                       : kUpdateFailed;
    }
  }
  // Restored because `view` is a local; the context would otherwise keep a pointer to it after
  // return.
  context.view = hostView;
  return code;
}

}  // namespace corvid
