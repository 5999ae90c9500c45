#pragma once
// A cursor over an XML document, the way the catalogue, layout and exchange-file code walks
// it: a current level (the children of one parent element) and a current position on that
// level. Searching moves forward from the current position only, so readers depend on the
// order of elements in the file.

#include <memory>
#include <string>

namespace corvid {

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads and parses a file. False when it cannot be read or is not well-formed (which
  // includes an empty file, several root elements and text outside the root); the
  // document is then empty. The position is reset to before the first top-level element.
  bool LoadFile(const std::wstring& path);
  // The same for a file's bytes already read.
  bool LoadBytes(const std::string& bytes);

  // Replaces the document by the given text (a new document, e.g. an XML declaration that
  // elements are added after; it may have no element yet). False when the text is not
  // well-formed; the document is then empty.
  bool SetDoc(const std::wstring& text);

  // Finds the next sibling element named `name` after the current position at the current
  // level (from the first element when there is no position yet) and makes it current.
  // When none follows, the position is left as it was and the result is false.
  bool FindElem(const std::wstring& name);

  // Enters the current element: its children become the current level, with no position.
  bool IntoElem();
  // Leaves to the parent level; the element that was entered becomes the current position.
  bool OutOfElem();
  // Back to the top level with no position.
  void ResetPos();

  // Attribute of the current element; empty when absent or when there is no current element.
  std::wstring GetAttrib(const std::wstring& name) const;
  // The current element's name; empty without a current element.
  std::wstring GetTagName() const;

  // Adds an element after the current position at the current level (first on the level
  // when there is no position) and makes it current. False for an empty name and for a
  // second element at the top level: a document has one root.
  bool AddElem(const std::wstring& name);
  bool SetAttrib(const std::wstring& name, const std::wstring& value);
  bool SetAttrib(const std::wstring& name, long long value);

  // Writes the document as UTF-8, replacing the file in one step (an existing file stays
  // as it was when the save fails).
  bool Save(const std::wstring& path) const;
  // The document as UTF-8 text, as Save writes it.
  std::string ToUtf8() const;
  // The elements only, without the XML declaration pugixml would put first: for files whose
  // declaration line is written by the caller, byte for byte.
  std::string ElementsToUtf8() const;

  // How deeply elements nest: 0 for a document without elements, 1 for a lone root.
  size_t Depth() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvid
