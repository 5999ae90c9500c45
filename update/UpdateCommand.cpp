#include "update/UpdateCommand.h"

#include "platform/Text.h"
#include "update/Versions.h"

namespace corvid {
namespace {

// Server texts may end in "\r\n"; a terminal line shows them without.
std::string Printable(const std::wstring& text) {
  std::wstring shown;
  for (const wchar_t c : text) {
    if (c >= 0x20 && c != 0x7F) shown.push_back(c);
  }
  return WideToUtf8(shown);
}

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
  context.view = &view;

  out << "installed: "
      << Printable(firmware ? FirmwareVersionText(releaseNumber) : context.installedSoftwareVersion) << "\n";
  context.latestSoftwareVersion.clear();
  const bool newer = firmware ? CheckFirmwareVersion(context, releaseNumber) : CheckSoftwareVersion(context);
  const std::wstring& latest = firmware ? context.latestFirmwareVersion : context.latestSoftwareVersion;

  int code = kUpdateUpToDate;
  if (latest.empty()) {
    out << "latest: unknown" << std::endl;
    code = kUpdateUnknown;
  } else {
    out << "latest: " << Printable(latest) << "\n";
    if (!newer) {
      out << "up to date" << std::endl;
    } else {
      const DownloadOutcome outcome = firmware ? DownloadFirmwareTool(context) : DownloadSoftware(context);
      code = outcome == DownloadOutcome::kHandedOver ? kUpdateUpToDate : kUpdateFailed;
    }
  }
  context.view = hostView;
  return code;
}

}  // namespace corvid
