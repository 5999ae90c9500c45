#pragma once
// SHA-256 digests of downloaded archives, checked against the "<archive>.sha256" file an
// update server may publish beside each archive (the output of sha256sum).

#include <string>
#include <string_view>

namespace corvid {

// The file's SHA-256 as 64 lower-case hex digits; empty when it cannot be read.
std::string FileSha256Hex(const std::wstring& path);

// The digest that a sha256sum-style text gives for `fileName`, lower-cased: from the line
// "<64 hex digits>  <name>" (or " *<name>" for binary mode) whose name, without any folder,
// is `fileName`, else from the first line that holds a digest and no name. Empty when no
// line speaks for the file, so a text about other files confirms nothing.
std::string PublishedDigestFor(std::wstring_view digestText, std::wstring_view fileName);

}  // namespace corvid
