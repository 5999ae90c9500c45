#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid {

struct XmlDocument::Impl {
  pugi::xml_document doc;
  pugi::xml_node parent;   // the level: children of this node
  pugi::xml_node current;  // position on that level; null before the first element

  void Reset() {
    parent = doc;
    current = pugi::xml_node();
  }
};

namespace {

// Fragment parsing keeps text outside the root element and accepts a document without
// elements, so that both can be judged here rather than silently dropped by the parser.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment;

bool ParseInto(pugi::xml_document& doc, const std::string& bytes) {
  return static_cast<bool>(doc.load_buffer(bytes.data(), bytes.size(), kParseOptions));
}

int CountTopLevelElements(const pugi::xml_document& doc) {
  int count = 0;
  for (pugi::xml_node n : doc.children()) count += n.type() == pugi::node_element;
  return count;
}

bool HasTopLevelText(const pugi::xml_document& doc) {
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return true;
  }
  return false;
}

// UTF-16 and UTF-32 texts carry NUL bytes; in any other text a NUL ends what the parser
// sees, so whatever follows it would be ignored instead of rejected.
bool HasStrayNul(const std::string& bytes) {
  if (bytes.find('\0') == std::string::npos) return false;
  const std::string_view head(bytes.data(), std::min<size_t>(bytes.size(), 4));
  const bool utf16_or_32 = head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF" ||
                           (head.size() >= 2 && (head[0] == '\0' || head[1] == '\0'));
  return !utf16_or_32;
}

// pugixml accepts several root elements, text around the root and a declaration anywhere;
// an XML document has exactly one root (none yet for a new one), nothing but markup around
// it, and the declaration first.
bool IsWellFormedDocument(const pugi::xml_document& doc, const std::string& bytes, bool root_required) {
  const int roots = CountTopLevelElements(doc);
  if (roots > 1 || (root_required && roots == 0) || HasTopLevelText(doc) || HasStrayNul(bytes)) return false;
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_declaration && n != doc.first_child()) return false;
  }
  return true;
}

pugi::xml_node NextElement(pugi::xml_node from) {
  for (pugi::xml_node n = from; n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) return n;
  }
  return {};
}

}  // namespace

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) { impl_->Reset(); }
XmlDocument::~XmlDocument() = default;

bool XmlDocument::LoadFile(const std::wstring& path) {
  std::string bytes;
  if (ReadFileBytes(path, &bytes) != FileReadResult::kRead) {
    impl_->doc.reset();
    impl_->Reset();
    return false;
  }
  return LoadBytes(bytes);
}

bool XmlDocument::LoadBytes(const std::string& bytes) {
  impl_->doc.reset();
  impl_->Reset();
  if (!ParseInto(impl_->doc, bytes) || !IsWellFormedDocument(impl_->doc, bytes, true)) {
    impl_->doc.reset();
    impl_->Reset();
    return false;
  }
  impl_->Reset();
  return true;
}

bool XmlDocument::SetDoc(const std::wstring& text) {
  impl_->doc.reset();
  const std::string utf8 = WideToUtf8(text);
  // A new document is usually just its declaration, elements being added afterwards.
  const bool parsed = ParseInto(impl_->doc, utf8) && IsWellFormedDocument(impl_->doc, utf8, false);
  if (!parsed) impl_->doc.reset();
  impl_->Reset();
  return parsed;
}

bool XmlDocument::FindElem(const std::wstring& name) {
  const std::string wanted = WideToUtf8(name);
  pugi::xml_node from = impl_->current ? impl_->current.next_sibling() : impl_->parent.first_child();
  for (pugi::xml_node n = NextElement(from); n; n = NextElement(n.next_sibling())) {
    if (wanted == n.name()) {
      impl_->current = n;
      return true;
    }
  }
  return false;
}

bool XmlDocument::IntoElem() {
  if (!impl_->current) return false;
  impl_->parent = impl_->current;
  impl_->current = pugi::xml_node();
  return true;
}

bool XmlDocument::OutOfElem() {
  if (impl_->parent == impl_->doc) return false;
  impl_->current = impl_->parent;
  impl_->parent = impl_->parent.parent();
  return true;
}

void XmlDocument::ResetPos() { impl_->Reset(); }

std::wstring XmlDocument::GetAttrib(const std::wstring& name) const {
  if (!impl_->current) return {};
  const pugi::xml_attribute attr = impl_->current.attribute(WideToUtf8(name).c_str());
  return attr ? Utf8ToWide(attr.value()) : std::wstring();
}

std::wstring XmlDocument::GetTagName() const {
  return impl_->current ? Utf8ToWide(impl_->current.name()) : std::wstring();
}

bool XmlDocument::AddElem(const std::wstring& name) {
  const std::string utf8 = WideToUtf8(name);
  if (utf8.empty()) return false;
  // A second root element would make the saved file unreadable.
  if (impl_->parent == impl_->doc && CountTopLevelElements(impl_->doc) > 0) return false;
  pugi::xml_node added;
  if (impl_->current) {
    added = impl_->parent.insert_child_after(pugi::node_element, impl_->current);
  } else {
    // No position yet: after whatever precedes the first element (declaration, comments).
    pugi::xml_node first = NextElement(impl_->parent.first_child());
    added = first ? impl_->parent.insert_child_before(pugi::node_element, first)
                  : impl_->parent.append_child(pugi::node_element);
  }
  if (!added) return false;
  added.set_name(utf8.c_str());
  impl_->current = added;
  return true;
}

bool XmlDocument::SetAttrib(const std::wstring& name, const std::wstring& value) {
  const std::string key = WideToUtf8(name);
  if (!impl_->current || key.empty()) return false;
  pugi::xml_attribute attr = impl_->current.attribute(key.c_str());
  if (!attr) attr = impl_->current.append_attribute(key.c_str());
  return attr.set_value(WideToUtf8(value).c_str());
}

bool XmlDocument::SetAttrib(const std::wstring& name, long long value) {
  return SetAttrib(name, IntToWide(value));
}

std::string XmlDocument::ToUtf8() const {
  std::ostringstream out;
  impl_->doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

std::string XmlDocument::ElementsToUtf8() const {
  std::ostringstream out;
  impl_->doc.save(out, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

size_t XmlDocument::Depth() const {
  // Walked without recursion: a hostile file may nest a million levels deep.
  size_t deepest = 0, depth = 0;
  pugi::xml_node node = impl_->doc.first_child();
  while (node) {
    if (node.type() == pugi::node_element) deepest = std::max(deepest, depth + 1);
    if (node.type() == pugi::node_element && node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == impl_->doc) return deepest;
      --depth;
    }
    if (node) node = node.next_sibling();
  }
  return deepest;
}

bool XmlDocument::Save(const std::wstring& path) const {
  // Replaced in one step so that a failed save never leaves half an exchange file behind.
  return WriteFileAtomically(path, ToUtf8());
}

}  // namespace corvid
