#include "update/UpdateTasks.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/Files.h"
#include "platform/Text.h"
#include "update/Launch.h"
#include "update/Unpack.h"
#include "update/Versions.h"

namespace corvid {
namespace {

bool IsVersionAnswer(const std::wstring& answer) {
  return !answer.empty() && answer.size() <= kMaxVersionAnswerChars;
}

// The server's answer when it looks like a version, empty otherwise.
std::wstring AskLatestVersion(const UpdateContext& context, const std::wstring& baseUrl) {
  if (baseUrl.empty()) return {};
  std::wstring answer;
  if (FetchText(baseUrl + L"version", answer, context.fetch) != kFetchOk) return {};
  return IsVersionAnswer(answer) ? answer : std::wstring();
}

bool FileExists(const std::wstring& path) { return ::access(WideToUtf8(path).c_str(), F_OK) == 0; }

std::wstring TempFolder(const UpdateContext& context) {
  return context.dataFolder + L"temp/";
}

const wchar_t* NamePrefix(UpdateKind kind) {
  return kind == UpdateKind::kSoftware ? L"Mouse-Software-" : L"FlashPilot-";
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
  FetchFile(url, archive, options);
  if (!FileExists(archive)) return fail(DownloadOutcome::kNoArchive);

  if (UnpackArchive(archive, temp)) ::unlink(WideToUtf8(archive).c_str());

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
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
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
