#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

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
  impl_->doc.reset();
  impl_->Reset();
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  const std::string bytes = buffer.str();
  const pugi::xml_parse_result result =
      impl_->doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration);
  if (!result) {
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
  const pugi::xml_parse_result result =
      impl_->doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_declaration);
  if (!result) impl_->doc.reset();
  impl_->Reset();
  return static_cast<bool>(result);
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
  if (!impl_->current) return false;
  const std::string key = WideToUtf8(name);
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

bool XmlDocument::Save(const std::wstring& path) const {
  std::ofstream out(WideToUtf8(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string text = ToUtf8();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace corvid
