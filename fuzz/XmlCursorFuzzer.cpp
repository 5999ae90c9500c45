// The XML cursor over any text: parsing, a walk over every element with the moves the
// readers make, and the written form, which must parse again to the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/Text.h"
#include "xml/XmlDocument.h"

namespace {

// Names the readers look for, and names taken from the input itself.
const wchar_t* const kNames[] = {L"config", L"device.info", L"mouse", L"mode", L"software", L"key", L"info", L"x"};

void Walk(corvid::XmlDocument& doc, int depth) {
  if (depth > 8) return;
  for (const wchar_t* name : kNames) {
    while (doc.FindElem(name)) {
      doc.GetAttrib(L"name");
      doc.GetAttrib(L"value");
      FUZZ_CHECK(doc.GetTagName() == name);
      if (doc.IntoElem()) {
        Walk(doc, depth + 1);
        FUZZ_CHECK(doc.OutOfElem());
        FUZZ_CHECK(doc.GetTagName() == name);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = corvid::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  corvid::XmlDocument doc;
  if (!doc.SetDoc(text)) return 0;
  Walk(doc, 0);
  doc.ResetPos();
  // Building on what was read: one more element where the cursor is.
  if (doc.FindElem(L"config") && doc.IntoElem()) {
    doc.AddElem(L"added");
    doc.SetAttrib(L"v", text.substr(0, 16));
  }
  const std::string written = doc.ToUtf8();
  corvid::XmlDocument again;
  FUZZ_CHECK(again.SetDoc(corvid::Utf8ToWide(written)));
  FUZZ_CHECK(again.ToUtf8() == written);
  return 0;
}
