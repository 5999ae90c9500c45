#include "update/Fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string_view>

#include "platform/Text.h"

namespace corvid {
namespace {

using Clock = std::chrono::steady_clock;

// A "version" answer is a handful of bytes; anything this large is not one, and holding it
// in memory only risks the worker.
constexpr size_t kMaxTextBytes = 1 << 20;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IsWebAddress(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// Receives the body chunk by chunk; false aborts the transfer.
using Sink = std::function<bool(const char* data, size_t size)>;

struct Transfer {
  CURL* curl = nullptr;
  const FetchOptions* options = nullptr;
  Sink sink;
  uint64_t received = 0;
  Clock::time_point lastData = Clock::now();
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  bool accepted = false;
  try {
    accepted = transfer->sink(data, bytes);
  } catch (...) {
    accepted = false;
  }
  if (!accepted) return bytes == 0 ? 1 : 0;  // any count other than `bytes` aborts
  transfer->received += bytes;
  transfer->lastData = Clock::now();
  if (transfer->options->progress) {
    curl_off_t total = -1;
    curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    try {
      transfer->options->progress(transfer->received, total > 0 ? static_cast<uint64_t>(total) : 0);
    } catch (...) {
    }
  }
  return bytes;
}

// libcurl calls this at least about once a second even when nothing arrives, which is what
// lets a stalled transfer be ended.
int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer->lastData);
  return silent.count() > transfer->options->stallTimeoutMs ? 1 : 0;
}

int RunTransfer(const std::wstring& url, const FetchOptions& options, Sink sink) {
  const std::string address = WideToUtf8(url);
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return kFetchNoSession;
  if (!IsWebAddress(address)) {
    curl_easy_cleanup(curl);
    return kFetchFailed;
  }

  Transfer transfer;
  transfer.curl = curl;
  transfer.options = &options;
  transfer.sink = std::move(sink);

  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: */*");
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");

  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUpdateUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kFetchChunkBytes));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTick);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);

  // An error page is not the requested text or archive, whatever its size.
  const bool ok = code == CURLE_OK && status >= 200 && status < 300;
  return ok ? kFetchOk : kFetchFailed;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int CreateTarget(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
}

}  // namespace

int FetchText(const std::wstring& url, std::wstring& text, const FetchOptions& options) {
  text.clear();
  std::string body;
  const int result = RunTransfer(url, options, [&body](const char* data, size_t size) {
    if (body.size() + size > kMaxTextBytes) return false;
    body.append(data, size);
    return true;
  });
  if (result != kFetchOk) return result;
  const size_t zero = body.find('\0');
  if (zero != std::string::npos) body.resize(zero);
  text = Utf8ToWide(body);
  return kFetchOk;
}

int FetchFile(const std::wstring& url, const std::wstring& targetPath, const FetchOptions& options) {
  const std::string path = WideToUtf8(targetPath);
  ::unlink(path.c_str());

  // The file is created with the first data, so a server that cannot be reached or answers
  // with an error never produces one.
  int fd = -1;
  bool createFailed = false;
  int result = RunTransfer(url, options, [&](const char* data, size_t size) {
    if (fd < 0) {
      fd = CreateTarget(path);
      if (fd < 0) {
        createFailed = true;
        return false;
      }
    }
    return WriteAll(fd, data, size);
  });
  if (result == kFetchOk && fd < 0 && !createFailed) {
    fd = CreateTarget(path);  // an empty body is still a complete file
    if (fd < 0) result = kFetchFailed;
  }
  if (fd >= 0 && ::close(fd) != 0) result = kFetchFailed;
  if (result != kFetchOk && fd >= 0) ::unlink(path.c_str());
  return result;
}

}  // namespace corvid
