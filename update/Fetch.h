#pragma once
// Plain HTTP(S) GETs for the update check: a short text ("version") or a file (an archive).
// Both run on the device worker, so every transfer is bounded in time: all device work
// waits behind a transfer that hangs.

#include <cstdint>
#include <functional>
#include <string>

namespace corvid {

inline constexpr char kUpdateUserAgent[] = "VOR2.0/PC 5.5.0000";
inline constexpr size_t kFetchChunkBytes = 10240;

struct FetchOptions {
  // Time allowed to reach the server.
  long connectTimeoutMs = 10000;
  // A transfer that delivers no data for this long has failed.
  long stallTimeoutMs = 30000;
  // Called after each chunk with the bytes received so far and the announced content
  // length (0 when the server did not send one). Optional.
  std::function<void(uint64_t received, uint64_t total)> progress;
};

// Fetch results: the transfer library could not be started, the transfer failed (no
// connection, an HTTP error status, a time-out, a failed read or write), or it succeeded.
inline constexpr int kFetchNoSession = 0;
inline constexpr int kFetchFailed = -1;
inline constexpr int kFetchOk = 1;

// GETs `url` and returns the body, read as UTF-8 up to its first zero byte, in `text`.
// Only http:// and https:// addresses are fetched (redirects included); anything else fails
// without touching the network. `text` is emptied unless the result is kFetchOk.
int FetchText(const std::wstring& url, std::wstring& text, const FetchOptions& options = {});

// GETs `url` into the file `targetPath`. An existing file of that name is deleted first;
// the new file is written chunk by chunk as the data arrives. A transfer that does not
// succeed leaves no file behind, so an incomplete download is never mistaken for a
// complete one.
int FetchFile(const std::wstring& url, const std::wstring& targetPath,
              const FetchOptions& options = {});

}  // namespace corvid
