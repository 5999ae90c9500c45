#include "update/UpdateTasks.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/Files.h"
#include "platform/Text.h"
#include "update/Digest.h"
#include "update/Launch.h"
#include "update/Versions.h"

namespace corvid {
namespace {

bool IsVersionAnswer(const std::wstring& answer) {
  return !answer.empty() && answer.size() <= kMaxVersionAnswerChars;
}

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsBlankOrLineEnd(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The server's answer when it looks like a version, empty otherwise. Version checks may go
// over plain http: the answer is only compared with ours, and nothing is started on it.
std::wstring AskLatestVersion(const UpdateContext& context, const std::wstring& baseUrl) {
  if (baseUrl.empty()) return {};
  std::wstring answer;
  if (FetchText(baseUrl + L"version", answer, context.fetch) != kFetchOk) return {};
  answer = TrimVersionAnswer(answer);
  return IsVersionAnswer(answer) ? answer : std::wstring();
}

bool FileExists(const std::wstring& path) { return ::access(WideToUtf8(path).c_str(), F_OK) == 0; }

std::wstring TempFolder(const UpdateContext& context) {
  return context.dataFolder + L"temp/";
}

const wchar_t* NamePrefix(UpdateKind kind) {
  return kind == UpdateKind::kSoftware ? L"Mouse-Software-" : L"FlashPilot-";
}

enum class DigestCheck { kNonePublished, kMatches, kDiffers };

// A server that publishes no "<archive>.sha256" (any failure to fetch one counts as none)
// changes nothing; one that does must match, whatever else the file says.
DigestCheck CheckPublishedDigest(const UpdateContext& context, const std::wstring& url, const std::wstring& archive,
                                 const std::wstring& archiveName) {
  std::wstring published;
  if (FetchText(url + L".sha256", published, context.fetch) != kFetchOk) return DigestCheck::kNonePublished;
  const std::string wanted = PublishedDigestFor(published, archiveName);
  return !wanted.empty() && FileSha256Hex(archive) == wanted ? DigestCheck::kMatches : DigestCheck::kDiffers;
}

DownloadOutcome Download(UpdateContext& context, UpdateKind kind, const std::wstring& baseUrl,
                         const std::wstring& version) {
  UpdateView* view = context.view;
  const std::wstring temp = TempFolder(context);
  const std::wstring program = temp + ProgramName(kind, version);
  auto fail = [&](DownloadOutcome outcome) {
    if (view) view->OnDownloadFailed(kind, program);
    return outcome;
  };
  auto refuse = [&](DownloadOutcome outcome, DownloadRefusal why, FetchFailure failure) {
    if (view) view->OnDownloadRefused(kind, why, failure);
    return fail(outcome);
  };
  // The version text comes from the server and becomes part of a path and an address.
  if (!IsUsableVersionName(version) || baseUrl.empty() || context.dataFolder.empty()) {
    return fail(DownloadOutcome::kNoArchive);
  }

  const std::wstring archiveName = ArchiveName(kind, version);
  const std::wstring url = baseUrl + L"//" + archiveName;
  EnsureDirectory(temp);
  const std::wstring archive = temp + archiveName;
  ::unlink(WideToUtf8(archive).c_str());

  if (view) view->OnDownloadStarted(kind, url);
  FetchOptions options = context.fetch;
  if (view) {
    options.progress = [view, kind](uint64_t received, uint64_t total) {
      view->OnDownloadProgress(kind, received, total);
    };
  }
  FetchReport transfer;
  FetchFile(url, archive, options, &transfer);
  if (!FileExists(archive)) return refuse(DownloadOutcome::kNoArchive, DownloadRefusal::kTransfer, transfer.failure);

  if (CheckPublishedDigest(context, url, archive, archiveName) == DigestCheck::kDiffers) {
    ::unlink(WideToUtf8(archive).c_str());
    return refuse(DownloadOutcome::kDigestMismatch, DownloadRefusal::kDigestMismatch, FetchFailure::kNone);
  }

  // Whatever an earlier download left under the program's name must not pass for this one's.
  ::unlink(WideToUtf8(program).c_str());
  UnpackReport unpacked;
  if (UnpackArchive(archive, temp, context.unpack, &unpacked)) ::unlink(WideToUtf8(archive).c_str());
  if (unpacked.limitReached) {
    return refuse(DownloadOutcome::kUnpackRefused, DownloadRefusal::kUnpackLimit, FetchFailure::kNone);
  }

  // Anyone on the network path could have sent an archive that came over plain http: it
  // is left where it lies for the user to judge, never started.
  if (!transfer.authenticated) {
    if (!FileExists(program)) return fail(DownloadOutcome::kNoProgram);
    if (view) view->OnNotStarted(kind, program, temp);
    return DownloadOutcome::kNotStarted;
  }

  // Ending the process is only right when something takes over from it.
  const bool started = context.startProgram ? context.startProgram(program) : StartProgram(program);
  if (!started) return fail(DownloadOutcome::kNoProgram);
  if (view) view->OnHandOver(kind, program);
  if (context.exitProcess) context.exitProcess(0);
  else std::exit(0);
  return DownloadOutcome::kHandedOver;
}

}  // namespace

std::wstring ArchiveName(UpdateKind kind, const std::wstring& version) {
  return NamePrefix(kind) + version + L".zip";
}

std::wstring ProgramName(UpdateKind kind, const std::wstring& version) {
  return NamePrefix(kind) + version + L".exe";
}

bool IsUsableVersionName(const std::wstring& version) {
  if (version.empty() || version == L"." || version == L"..") return false;
  for (const wchar_t c : version) {
    if (c == L'/' || c == L'\\' || IsControl(c)) return false;
  }
  return true;
}

std::wstring TrimVersionAnswer(std::wstring_view answer) {
  while (!answer.empty() && IsBlankOrLineEnd(answer.front())) answer.remove_prefix(1);
  while (!answer.empty() && IsBlankOrLineEnd(answer.back())) answer.remove_suffix(1);
  return std::wstring(answer);
}

std::wstring ShownText(std::wstring_view text) {
  std::wstring shown(text);
  for (wchar_t& c : shown) {
    if (IsControl(c)) c = L'\uFFFD';
  }
  return shown;
}

bool CheckSoftwareVersion(UpdateContext& context) {
  const std::wstring latest = AskLatestVersion(context, context.softwareBaseUrl);
  if (latest.empty()) return false;
  context.latestSoftwareVersion = latest;
  if (context.view) context.view->OnLatestVersion(UpdateKind::kSoftware, latest);
  return CompareVersions(context.installedSoftwareVersion, latest) >= kLatestIsNewer;
}

bool CheckFirmwareVersion(UpdateContext& context, uint32_t releaseNumber) {
  context.latestFirmwareVersion.clear();
  const std::wstring latest = AskLatestVersion(context, context.firmwareBaseUrl);
  if (latest.empty()) return false;
  context.latestFirmwareVersion = latest;
  if (context.view) context.view->OnLatestVersion(UpdateKind::kFirmwareTool, latest);
  return FirmwareIsNewer(releaseNumber, latest);
}

DownloadOutcome DownloadSoftware(UpdateContext& context) {
  return Download(context, UpdateKind::kSoftware, context.softwareBaseUrl, context.latestSoftwareVersion);
}

DownloadOutcome DownloadFirmwareTool(UpdateContext& context) {
  return Download(context, UpdateKind::kFirmwareTool, context.firmwareBaseUrl, context.latestFirmwareVersion);
}

}  // namespace corvid
