#pragma once
// Plain HTTP(S) GETs for the update check: a short text ("version") or a file (an archive).
// Both run on the device worker, so every transfer is bounded in size and time: all device
// work waits behind a transfer that hangs, and a server that sends for ever must not fill
// the disk.

#include <cstdint>
#include <functional>
#include <string>

namespace corvid {

inline constexpr char kUpdateUserAgent[] = "VOR2.0/PC 5.5.0000";
inline constexpr size_t kFetchChunkBytes = 10240;
// Redirects followed per transfer.
inline constexpr int kMaxRedirects = 10;

struct FetchOptions {
  // Time allowed to reach the server.
  long connectTimeoutMs = 10000;
  // A transfer that delivers no data for this long has failed.
  long stallTimeoutMs = 30000;
  // A transfer that averages less than this over a whole window has failed: a server that
  // drips a byte now and then never stalls, yet would hold the worker for ever.
  uint64_t minBytesPerSecond = 1024;
  long minSpeedWindowMs = 30000;
  // The whole transfer, redirects included. A text is held to kMaxTextTimeoutMs at most.
  long totalTimeoutMs = 15 * 60 * 1000;
  // Largest file FetchFile accepts. An announced Content-Length above it is refused before
  // anything is written; a body that grows beyond it is cut off and removed.
  uint64_t maxFileBytes = uint64_t{512} << 20;
  // Certificates (PEM) that https servers are verified against instead of the system's, for
  // tests against a local server with a certificate of their own. Verification of the
  // certificate and the host name is never switched off.
  std::string caFile;
  // Called after each chunk with the bytes received so far and the announced content
  // length (0 when the server did not send one). Optional.
  std::function<void(uint64_t received, uint64_t total)> progress;
};

// Longest text FetchText takes (a "version" answer is a handful of bytes) and the longest
// it may take.
inline constexpr uint64_t kMaxTextBytes = uint64_t{1} << 20;
inline constexpr long kMaxTextTimeoutMs = 60 * 1000;

// Fetch results: the transfer library could not be started, the transfer failed (no
// connection, an HTTP error status, a limit, a failed read or write), or it succeeded.
inline constexpr int kFetchNoSession = 0;
inline constexpr int kFetchFailed = -1;
inline constexpr int kFetchOk = 1;

enum class FetchFailure {
  kNone,
  kNotAWebAddress,  // not http:// or https://, or a redirect to something else
  kUnreachable,     // no connection, or the connection broke
  kUntrusted,       // an https server whose certificate or host name did not verify
  kHttpStatus,      // an error status, or a redirect without a target
  kTooManyRedirects,
  kTooLarge,  // announced or delivered more than the limit
  kTooSlow,   // below the minimum speed for a whole window
  kStalled,   // no data for the stall time
  kTimedOut,  // the total time limit
  kWriteFailed,
};

// What a transfer found out besides its result.
struct FetchReport {
  FetchFailure failure = FetchFailure::kNone;
  long httpStatus = 0;  // of the last answer
  // Every request of the transfer, redirects included, went over https with the server's
  // certificate and host name verified. An https address redirected to http is not.
  bool authenticated = false;
  uint64_t bytes = 0;  // body bytes taken
};

// GETs `url` and returns the body, read as UTF-8 up to its first zero byte, in `text`.
// Only http:// and https:// addresses are fetched (redirects included); anything else fails
// without touching the network. `text` is emptied unless the result is kFetchOk.
int FetchText(const std::wstring& url, std::wstring& text, const FetchOptions& options = {},
              FetchReport* report = nullptr);

// GETs `url` into the file `targetPath`. An existing file of that name is deleted first;
// the data goes to "<targetPath>.part" as it arrives and becomes `targetPath` only when the
// transfer succeeded, so an incomplete or refused download is never mistaken for a complete
// one and leaves no file behind.
int FetchFile(const std::wstring& url, const std::wstring& targetPath, const FetchOptions& options = {},
              FetchReport* report = nullptr);

}  // namespace corvid
