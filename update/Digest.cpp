/*
 * Computes a file's SHA-256 and finds the digest that sha256sum-style text publishes for a file
 * name. Both come out as lower-case hex, so they can be compared as plain strings. FileSha256Hex
 * streams the file through OpenSSL's EVP interface in 64 KiB reads. PublishedDigestFor scans the
 * text line by line with the small parsers above.
 */
#include "update/Digest.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid {
namespace {

constexpr size_t kHexDigits = 64;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; }

bool IsHexDigest(std::wstring_view text) {
  if (text.size() != kHexDigits) return false;
  for (const wchar_t c : text) {
    const bool hex = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
    if (!hex) return false;
  }
  return true;
}

std::string LowerAscii(std::wstring_view hex) {
  std::string out;
  // Only A to F are lowered. Callers pass text already checked by IsHexDigest, so the narrowing to
  // char keeps every digit.
  for (const wchar_t c : hex) out.push_back(static_cast<char>(c >= L'A' && c <= L'F' ? c - L'A' + L'a' : c));
  return out;
}

std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::wstring_view BaseName(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FileSha256Hex(const std::wstring& path) {
  const int fd = OpenRegularFile(path, nullptr);
  if (fd < 0) return {};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // A missing context or a failed init leaves ok false. That skips the read loop and the final
  // step, but the file is still closed.
  bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
  std::array<unsigned char, 65536> buffer;
  while (ok) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      // An interrupted read is retried. Any other read error ends the loop with ok false.
      ok = errno == EINTR;
      continue;
    }
    ok = EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got)) == 1;
  }
  ::close(fd);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
  unsigned int size = 0;
  if (!ok || EVP_DigestFinal_ex(context.get(), digest.data(), &size) != 1) return {};
  // Each byte gives two digits, high nibble first: 0xA7 becomes "a7", and SHA-256's 32 bytes give
  // 64 digits.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

std::string PublishedDigestFor(std::wstring_view digestText, std::wstring_view fileName) {
  std::string unnamed;
  while (!digestText.empty()) {
    const size_t end = std::min(digestText.find(L'\n'), digestText.size());
    const std::wstring_view line = TrimBlanks(digestText.substr(0, end));
    // The last line may lack a newline. In that case end equals the remaining size, and the whole
    // rest is consumed.
    digestText.remove_prefix(std::min(end + 1, digestText.size()));

    const std::wstring_view digest = line.substr(0, std::min(line.size(), kHexDigits));
    // The 64 hex digits must be the whole line or be followed by a blank, so a run of 65 hex
    // digits is skipped.
    if (!IsHexDigest(digest) || (line.size() > kHexDigits && !IsBlank(line[kHexDigits]))) continue;
    std::wstring_view name = TrimBlanks(line.substr(kHexDigits));
    if (!name.empty() && name.front() == L'*') name.remove_prefix(1);
    if (name.empty()) {
      if (unnamed.empty()) unnamed = LowerAscii(digest);
    } else if (BaseName(name) == fileName) {
      return LowerAscii(digest);
    }
  }
  return unnamed;
}

}  // namespace corvid
