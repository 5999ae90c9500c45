/*
 * Runs bounded HTTP(S) GETs through libcurl and wraps them as FetchText and FetchFile. RunTransfer
 * builds a Session, fills a Transfer with limits, sink and clocks, and points both libcurl
 * callbacks at it. OnBody checks size and hands each chunk to the sink; OnTick ends transfers that
 * overrun the deadline, stall or run too slowly. Each callback records its reason in
 * transfer.failure. Redirects are followed by RunTransfer's own loop on the same handle, and
 * FailureOf turns the outcome into a FetchFailure for the report.
 */
#include "update/Fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string_view>

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// call_once runs curl_global_init once per process, even when several threads fetch at the same
// time.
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

bool IsHttps(std::string_view url) { return StartsWithNoCase(url, "https://"); }
bool IsWebAddress(std::string_view url) { return StartsWithNoCase(url, "http://") || IsHttps(url); }

bool IsRedirect(long status) { return status >= 300 && status < 400; }

// Receives the body chunk by chunk; false aborts the transfer.
using Sink = std::function<bool(const char* data, size_t size)>;

// Shared by RunTransfer and both callbacks through libcurl's user pointers. It lives on
// RunTransfer's stack, so it must outlive every curl_easy_perform on the handle. received counts
// only non-redirect body bytes, summed over all requests.
struct Transfer {
  CURL* curl = nullptr;
  const FetchOptions* options = nullptr;
  uint64_t maxBytes = 0;
  Sink sink;
  uint64_t received = 0;
  Clock::time_point deadline;
  Clock::time_point lastData;
  Clock::time_point windowStart;
  uint64_t windowStartBytes = 0;
  // Why a callback ended the transfer; kNone when libcurl ended it.
  FetchFailure failure = FetchFailure::kNone;
};

long ResponseStatus(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

uint64_t AnnouncedLength(CURL* curl) {
  curl_off_t total = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  // A missing or unknown length is reported as 0. OnBody's size test then never fires on it, and
  // the progress callback gets a total of 0.
  return total > 0 ? static_cast<uint64_t>(total) : 0;
}

// Any count other than `bytes` makes libcurl end the transfer.
size_t Abort(Transfer& transfer, FetchFailure failure, size_t bytes) {
  transfer.failure = failure;
  // A zero-byte call would be matched by returning 0, so 1 is returned instead to still differ
  // from bytes.
  return bytes == 0 ? 1 : 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  transfer.lastData = Clock::now();
  // The body of a redirect is not the requested file; the next request brings that.
  if (IsRedirect(ResponseStatus(transfer.curl))) return bytes;

  const uint64_t announced = AnnouncedLength(transfer.curl);
  // Both the announced length and the running total are checked. Example with a 1 MiB limit:
  // 1,040,000 bytes received plus a 10,240-byte chunk makes 1,050,240, which is above 1,048,576,
  // so the chunk is refused as kTooLarge.
  if (announced > transfer.maxBytes || transfer.received + bytes > transfer.maxBytes) {
    return Abort(transfer, FetchFailure::kTooLarge, bytes);
  }
  bool accepted = false;
  try {
    // A sink that throws is treated like one that refused the chunk, so no exception crosses back
    // into libcurl.
    accepted = transfer.sink(data, bytes);
  } catch (...) {
    accepted = false;
  }
  if (!accepted) return Abort(transfer, FetchFailure::kWriteFailed, bytes);
  transfer.received += bytes;
  if (transfer.options->progress) {
    try {
      transfer.options->progress(transfer.received, announced);
    } catch (...) {
    }
  }
  return bytes;
}

// libcurl calls this at least about once a second even when nothing arrives, which is what
// lets a stalled, dripping or endless transfer be ended.
int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  const FetchOptions& options = *transfer.options;
  const auto now = Clock::now();
  // A non-zero return makes libcurl abort. failure is set first so that FailureOf reports the real
  // cause.
  if (now >= transfer.deadline) {
    transfer.failure = FetchFailure::kTimedOut;
    return 1;
  }
  if (now - transfer.lastData > Milliseconds(options.stallTimeoutMs)) {
    transfer.failure = FetchFailure::kStalled;
    return 1;
  }
  const auto window = Milliseconds(options.minSpeedWindowMs);
  if (options.minSpeedWindowMs > 0 && now - transfer.windowStart >= window) {
    const uint64_t delivered = transfer.received - transfer.windowStartBytes;
    // Example with the defaults: 1024 bytes per second over 30000 ms wants 30720 bytes. Fewer in
    // that window fails; otherwise a new window starts now. A window of 0 or less turns the check
    // off.
    const uint64_t wanted = options.minBytesPerSecond * static_cast<uint64_t>(options.minSpeedWindowMs) / 1000;
    if (delivered < wanted) {
      transfer.failure = FetchFailure::kTooSlow;
      return 1;
    }
    transfer.windowStart = now;
    transfer.windowStartBytes = transfer.received;
  }
  return 0;
}

FetchFailure FailureOf(CURLcode code, const Transfer& transfer) {
  // A callback's reason comes first. libcurl then reports only a write error or an abort, which
  // the default case would call kUnreachable.
  if (transfer.failure != FetchFailure::kNone) return transfer.failure;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return FetchFailure::kTimedOut;
    case CURLE_HTTP_RETURNED_ERROR: return FetchFailure::kHttpStatus;
    case CURLE_FILESIZE_EXCEEDED: return FetchFailure::kTooLarge;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return FetchFailure::kUntrusted;
    case CURLE_UNSUPPORTED_PROTOCOL: return FetchFailure::kNotAWebAddress;
    default: return FetchFailure::kUnreachable;
  }
}

// A curl easy handle and its header list, released together.
class Session {
 public:
  Session() : curl_(curl_easy_init()) {
    // The header list must stay valid while the handle is used, since CURLOPT_HTTPHEADER keeps the
    // pointer. That is why both are freed together in the destructor.
    headers_ = curl_slist_append(headers_, "Accept: */*");
    headers_ = curl_slist_append(headers_, "Cache-Control: no-cache");
    headers_ = curl_slist_append(headers_, "Pragma: no-cache");
  }
  ~Session() {
    if (curl_) curl_easy_cleanup(curl_);
    curl_slist_free_all(headers_);
  }
  // Copying is deleted so the handle and the list are freed only once.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  CURL* get() const { return curl_; }
  curl_slist* headers() const { return headers_; }

 private:
  CURL* curl_;
  curl_slist* headers_ = nullptr;
};

void Configure(const Session& session, const FetchOptions& options, uint64_t maxBytes, Transfer& transfer) {
  CURL* curl = session.get();
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUpdateUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, session.headers());
  // Redirects are followed here, one request at a time, so that every step's scheme is seen.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Only http and https may be used, the same schemes IsWebAddress accepts. Anything else ends as
  // CURLE_UNSUPPORTED_PROTOCOL.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  // With FAILONERROR, a status of 400 or more ends the request with CURLE_HTTP_RETURNED_ERROR,
  // before any body reaches the sink.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kFetchChunkBytes));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  // This lets libcurl itself refuse an announced length above the limit, which is reported as
  // CURLE_FILESIZE_EXCEEDED.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // NOPROGRESS must be off, or OnTick is never called.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTick);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
}

int RunTransfer(const std::wstring& url, const FetchOptions& options, uint64_t maxBytes, long totalTimeoutMs,
                Sink sink, FetchReport& report) {
  report = {};
  std::string address = WideToUtf8(url);
  InitCurlOnce();
  Session session;
  // A handle that cannot be made is reported before the address is checked, and it leaves
  // report.failure at kNone.
  if (!session.get()) return kFetchNoSession;
  if (!IsWebAddress(address)) {
    report.failure = FetchFailure::kNotAWebAddress;
    return kFetchFailed;
  }

  Transfer transfer;
  transfer.curl = session.get();
  transfer.options = &options;
  transfer.maxBytes = maxBytes;
  transfer.sink = std::move(sink);
  const auto start = Clock::now();
  transfer.deadline = start + Milliseconds(totalTimeoutMs);
  transfer.lastData = transfer.windowStart = start;
  Configure(session, options, maxBytes, transfer);

  bool secure = IsHttps(address);
  for (int redirects = 0;; ++redirects) {
    // Each request gets only what is left of the total time. Example: with a 60000 ms limit and
    // 12000 ms spent on the first request and its redirect, the next request gets 48000 ms.
    const auto left = std::chrono::duration_cast<Milliseconds>(transfer.deadline - Clock::now()).count();
    if (left <= 0) {
      report.failure = FetchFailure::kTimedOut;
      return kFetchFailed;
    }
    curl_easy_setopt(session.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(session.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    const CURLcode code = curl_easy_perform(session.get());
    report.httpStatus = ResponseStatus(session.get());
    report.bytes = transfer.received;
    if (code != CURLE_OK) {
      report.failure = FailureOf(code, transfer);
      return kFetchFailed;
    }
    if (!IsRedirect(report.httpStatus)) break;

    const char* next = nullptr;
    curl_easy_getinfo(session.get(), CURLINFO_REDIRECT_URL, &next);
    if (!next) {
      report.failure = FetchFailure::kHttpStatus;
      return kFetchFailed;
    }
    if (!IsWebAddress(next)) {
      report.failure = FetchFailure::kNotAWebAddress;
      return kFetchFailed;
    }
    // The target is checked before the count. With kMaxRedirects at 10, ten redirects are followed
    // and the eleventh fails.
    if (redirects + 1 > kMaxRedirects) {
      report.failure = FetchFailure::kTooManyRedirects;
      return kFetchFailed;
    }
    address = next;
    // Once any step is plain http, secure stays false for the rest of the chain.
    secure = secure && IsHttps(address);
  }

  // An error page is not the requested text or archive, whatever its size.
  if (report.httpStatus < 200 || report.httpStatus >= 300) {
    report.failure = FetchFailure::kHttpStatus;
    return kFetchFailed;
  }
  // authenticated is set only here, after a final 2xx answer, so a failed transfer reports it
  // false.
  report.authenticated = secure;
  return kFetchOk;
}

int CreatePartFile(const std::string& path) {
  ::unlink(path.c_str());
  // The stale .part file is removed first. O_EXCL with O_NOFOLLOW then refuses any file or
  // symbolic link that appears at the path in between. Returns -1 on failure.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

}  // namespace

int FetchText(const std::wstring& url, std::wstring& text, const FetchOptions& options, FetchReport* report) {
  text.clear();
  FetchReport ignored;
  std::string body;
  const int result = RunTransfer(url, options, kMaxTextBytes, std::min(options.totalTimeoutMs, kMaxTextTimeoutMs),
                                 [&body](const char* data, size_t size) {
                                   body.append(data, size);
                                   return true;
                                 },
                                 report ? *report : ignored);
  if (result != kFetchOk) return result;
  const size_t zero = body.find('\0');
  // Everything from the first zero byte on is dropped before the UTF-8 conversion.
  if (zero != std::string::npos) body.resize(zero);
  text = Utf8ToWide(body);
  return kFetchOk;
}

int FetchFile(const std::wstring& url, const std::wstring& targetPath, const FetchOptions& options,
              FetchReport* report) {
  FetchReport ignored;
  FetchReport& outcome = report ? *report : ignored;
  const std::string path = WideToUtf8(targetPath);
  const std::string part = path + ".part";
  ::unlink(path.c_str());

  // The file is created with the first data, so a server that cannot be reached or answers
  // with an error never produces one.
  int fd = -1;
  int result = RunTransfer(url, options, options.maxFileBytes, options.totalTimeoutMs,
                           [&](const char* data, size_t size) {
                             // The first chunk creates the part file. If that fails, every chunk
                             // is refused and the transfer ends as kWriteFailed.
                             if (fd < 0) fd = CreatePartFile(part);
                             return fd >= 0 && WriteAllBytes(fd, std::string_view(data, size));
                           },
                           outcome);
  if (result == kFetchOk && fd < 0) fd = CreatePartFile(part);  // an empty body is still a complete file
  // close is checked too. A failure there or in the rename turns a finished transfer into
  // kWriteFailed, with authenticated cleared.
  const bool written = fd >= 0 && ::close(fd) == 0;
  if (result == kFetchOk && !(written && ::rename(part.c_str(), path.c_str()) == 0)) {
    result = kFetchFailed;
    outcome.failure = FetchFailure::kWriteFailed;
    outcome.authenticated = false;
  }
  // On any failure the part file is removed. The target was already deleted at the start, so no
  // file of either name is left.
  if (result != kFetchOk) ::unlink(part.c_str());
  return result;
}

}  // namespace corvid
