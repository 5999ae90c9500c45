/*
 * Checks XmlDocument as a cursor over a parsed tree. FindElem searches forward at the current
 * level. IntoElem and OutOfElem move down and up a level, and ResetPos returns to the top. Other
 * tests cover attribute reads with entity decoding, and building documents with AddElem and
 * SetAttrib. Round trips go through ToUtf8, Save and LoadFile, including non-ASCII text, BOMs and
 * UTF-16. Malformed text or files must fail and leave an empty document, and Depth reports the
 * deepest element nesting.
 */
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::TempDir;

// The file methods take wide paths; this reads the path's narrow string as UTF-8.
std::wstring Wide(const std::filesystem::path& path) { return Utf8ToWide(path.string()); }

using testing::ReadBytes;

// The shape the catalogue reader walks: a root, then mouse elements with mode children,
// with other elements in between that the search has to step over.
constexpr char kCatalogue[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<config>\n"
    "  <keyboard name=\"K1\"/>\n"
    "  <mouse name=\"M1\" device_type=\"601\">\n"
    "    <mode value=\"0\" desc=\"cable\"/>\n"
    "    <mode value=\"2\" desc=\"receiver\"/>\n"
    "  </mouse>\n"
    "  <keyboard name=\"K2\"/>\n"
    "  <mouse name=\"M2\" device_type=\"602\"/>\n"
    "  <software caption=\"Corvid\" version=\"1.0.3\"/>\n"
    "</config>\n";

// Each test starts with kCatalogue loaded, positioned at the top level with no current element.
class XmlCursor : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc_.SetDoc(Utf8ToWide(kCatalogue))); }
  // Afterwards the search level is config's children, with no current child yet.
  void EnterRoot() {
    ASSERT_TRUE(doc_.FindElem(L"config"));
    ASSERT_TRUE(doc_.IntoElem());
  }
  XmlDocument doc_;
};

TEST_F(XmlCursor, FindElemMovesForwardOverOtherElements) {
  EnterRoot();
  std::vector<std::wstring> names;
  while (doc_.FindElem(L"mouse")) names.push_back(doc_.GetAttrib(L"name"));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"M1", L"M2"}));
}

TEST_F(XmlCursor, FindElemThatFindsNothingLeavesThePositionWhereItWas) {
  EnterRoot();
  ASSERT_TRUE(doc_.FindElem(L"mouse"));
  // A failed search leaves M1 current rather than clearing or moving the position.
  EXPECT_FALSE(doc_.FindElem(L"absent"));
  EXPECT_EQ(doc_.GetAttrib(L"name"), L"M1");
  // The search goes on from M1, so the keyboard after it is found next, not K1.
  ASSERT_TRUE(doc_.FindElem(L"keyboard"));
  EXPECT_EQ(doc_.GetAttrib(L"name"), L"K2");
}

TEST_F(XmlCursor, AnElementBeforeThePositionIsNotFoundAgain) {
  // Readers rely on file order: "software" after the last mouse is found, but once the
  // position is past an element, asking for it again fails.
  EnterRoot();
  ASSERT_TRUE(doc_.FindElem(L"software"));
  EXPECT_EQ(doc_.GetAttrib(L"caption"), L"Corvid");
  // software is the last child, so searching forward from it finds neither mouse nor keyboard, and
  // the position stays on software.
  EXPECT_FALSE(doc_.FindElem(L"mouse"));
  EXPECT_FALSE(doc_.FindElem(L"keyboard"));
  EXPECT_EQ(doc_.GetTagName(), L"software");
}

TEST_F(XmlCursor, NamesMatchExactly) {
  EnterRoot();
  EXPECT_FALSE(doc_.FindElem(L"Mouse"));
  EXPECT_FALSE(doc_.FindElem(L"mous"));
  EXPECT_TRUE(doc_.FindElem(L"mouse"));
}

TEST_F(XmlCursor, IntoElemSearchesChildrenAndOutOfElemReturnsToTheEnteredElement) {
  EnterRoot();
  ASSERT_TRUE(doc_.FindElem(L"mouse"));
  ASSERT_TRUE(doc_.IntoElem());
  // Entering an element gives an empty tag name until a child is found.
  EXPECT_EQ(doc_.GetTagName(), L"");  // no position yet inside
  std::vector<std::wstring> modes;
  while (doc_.FindElem(L"mode")) modes.push_back(doc_.GetAttrib(L"desc"));
  EXPECT_EQ(modes, (std::vector<std::wstring>{L"cable", L"receiver"}));

  // Coming back up makes the entered M1 current again, so the next search continues from it to M2.
  ASSERT_TRUE(doc_.OutOfElem());
  EXPECT_EQ(doc_.GetAttrib(L"name"), L"M1");
  ASSERT_TRUE(doc_.FindElem(L"mouse"));
  EXPECT_EQ(doc_.GetAttrib(L"name"), L"M2");
}

TEST_F(XmlCursor, EnteringAnElementWithoutChildrenFindsNothing) {
  EnterRoot();
  ASSERT_TRUE(doc_.FindElem(L"keyboard"));
  ASSERT_TRUE(doc_.IntoElem());
  EXPECT_FALSE(doc_.FindElem(L"mode"));
  ASSERT_TRUE(doc_.OutOfElem());
  EXPECT_EQ(doc_.GetAttrib(L"name"), L"K1");
}

TEST_F(XmlCursor, MovesThatHaveNowhereToGoFail) {
  // Right after SetDoc nothing is current, so there is no element to enter.
  EXPECT_FALSE(doc_.IntoElem());   // no current element at the top
  EXPECT_FALSE(doc_.OutOfElem());  // already at the top
  EnterRoot();
  ASSERT_TRUE(doc_.OutOfElem());
  // Leaving config's children makes config itself current at the top level.
  EXPECT_EQ(doc_.GetTagName(), L"config");
  EXPECT_FALSE(doc_.OutOfElem());
}

TEST_F(XmlCursor, ResetPosStartsOverFromTheTop) {
  EnterRoot();
  ASSERT_TRUE(doc_.FindElem(L"software"));
  doc_.ResetPos();
  // After the reset the level is the top one again, and mouse only exists inside config.
  EXPECT_FALSE(doc_.FindElem(L"mouse"));  // top level holds only config
  EnterRoot();
  EXPECT_TRUE(doc_.FindElem(L"mouse"));
}

TEST_F(XmlCursor, GetAttribIsEmptyWhenAbsentOrWithoutPosition) {
  EXPECT_EQ(doc_.GetAttrib(L"name"), L"");  // no position
  EnterRoot();
  EXPECT_EQ(doc_.GetAttrib(L"name"), L"");  // entered, no position yet
  ASSERT_TRUE(doc_.FindElem(L"mouse"));
  EXPECT_EQ(doc_.GetAttrib(L"device_type"), L"601");
  EXPECT_EQ(doc_.GetAttrib(L"rect"), L"");
  // Attribute names match case-sensitively, so Name does not find name.
  EXPECT_EQ(doc_.GetAttrib(L"Name"), L"");
}

TEST(XmlAttributes, EntitiesAndCharacterReferencesAreDecoded) {
  XmlDocument doc;
  // Both named entities and the hex character reference must come back as the characters they
  // stand for.
  ASSERT_TRUE(doc.SetDoc(L"<a t=\"x &amp; y &lt;z&gt; &#x5B8F; &quot;q&quot;\"/>"));
  ASSERT_TRUE(doc.FindElem(L"a"));
  EXPECT_EQ(doc.GetAttrib(L"t"), L"x & y <z> \u5B8F \"q\"");
}

TEST(XmlBuilding, DeclarationThenElementsBuildsAnExchangeFile) {
  XmlDocument doc;
  // A declaration alone is accepted, and the following AddElem creates the root.
  ASSERT_TRUE(doc.SetDoc(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
  ASSERT_TRUE(doc.AddElem(L"macro"));
  ASSERT_TRUE(doc.IntoElem());
  ASSERT_TRUE(doc.AddElem(L"macroinfo"));
  ASSERT_TRUE(doc.SetAttrib(L"name", L"宏 1"));
  // The integer overload stores decimal text, which is read back as "3".
  ASSERT_TRUE(doc.SetAttrib(L"times", 3));
  ASSERT_TRUE(doc.IntoElem());
  ASSERT_TRUE(doc.AddElem(L"macroitems"));
  ASSERT_TRUE(doc.IntoElem());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(doc.AddElem(L"item"));
    ASSERT_TRUE(doc.SetAttrib(L"value", i));
  }

  const std::string text = doc.ToUtf8();
  // rfind with start 0 tests only for the prefix: the declaration must stay first.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;

  XmlDocument back;
  ASSERT_TRUE(back.SetDoc(Utf8ToWide(text)));
  ASSERT_TRUE(back.FindElem(L"macro"));
  ASSERT_TRUE(back.IntoElem());
  ASSERT_TRUE(back.FindElem(L"macroinfo"));
  EXPECT_EQ(back.GetAttrib(L"name"), L"宏 1");
  EXPECT_EQ(back.GetAttrib(L"times"), L"3");
  ASSERT_TRUE(back.IntoElem());
  ASSERT_TRUE(back.FindElem(L"macroitems"));
  ASSERT_TRUE(back.IntoElem());
  std::wstring values;
  while (back.FindElem(L"item")) values += back.GetAttrib(L"value");
  EXPECT_EQ(values, L"012");  // each AddElem went after the one before
}

TEST(XmlBuilding, AddElemGoesRightAfterThePositionAndBecomesCurrent) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDoc(L"<r><a/><b/><c/></r>"));
  ASSERT_TRUE(doc.FindElem(L"r"));
  ASSERT_TRUE(doc.IntoElem());
  ASSERT_TRUE(doc.FindElem(L"a"));
  // The new element goes right after a and becomes current, so the search for b continues past it.
  ASSERT_TRUE(doc.AddElem(L"new"));
  EXPECT_EQ(doc.GetTagName(), L"new");
  ASSERT_TRUE(doc.FindElem(L"b"));  // the search continues after the added element

  doc.ResetPos();
  ASSERT_TRUE(doc.FindElem(L"r"));
  ASSERT_TRUE(doc.IntoElem());
  // With no current element, the expected text shows first placed before a, tab-indented and
  // written as "<name />".
  ASSERT_TRUE(doc.AddElem(L"first"));  // no position: first on the level
  EXPECT_NE(doc.ToUtf8().find("<r>\n\t<first />\n\t<a />\n\t<new />\n\t<b />"), std::string::npos)
      << doc.ToUtf8();
}

TEST(XmlBuilding, SetAttribReplacesAnExistingValue) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDoc(L"<a v=\"1\"/>"));
  // SetAttrib fails while nothing is current, even though the document has an element.
  EXPECT_FALSE(doc.SetAttrib(L"v", L"2"));  // no current element yet
  ASSERT_TRUE(doc.FindElem(L"a"));
  ASSERT_TRUE(doc.SetAttrib(L"v", L"2"));
  ASSERT_TRUE(doc.SetAttrib(L"w", -7));
  EXPECT_EQ(doc.GetAttrib(L"v"), L"2");
  EXPECT_EQ(doc.GetAttrib(L"w"), L"-7");
  // The replaced value must not survive anywhere in the output.
  EXPECT_EQ(doc.ToUtf8().find("v=\"1\""), std::string::npos);
}

TEST(XmlBuilding, RefusesElementsThatWouldBreakTheDocument) {
  XmlDocument doc;
  // An empty text is accepted and leaves room for one root.
  ASSERT_TRUE(doc.SetDoc(L""));
  EXPECT_FALSE(doc.AddElem(L""));
  ASSERT_TRUE(doc.AddElem(L"root"));
  // root is current at the top level, so a sibling would be a second root.
  EXPECT_FALSE(doc.AddElem(L"second_root"));
  EXPECT_FALSE(doc.SetAttrib(L"", L"x"));
  ASSERT_TRUE(doc.IntoElem());
  EXPECT_TRUE(doc.AddElem(L"child"));
}

TEST(XmlBuilding, SetDocRejectsTextThatIsNotWellFormed) {
  XmlDocument doc;
  // In order: unclosed element, mismatched close, two roots, text before the root, broken
  // attribute, and a declaration after the root.
  for (const wchar_t* text : {L"<a>", L"<a></b>", L"<a/><b/>", L"text<a/>", L"<a x='1' <",
                              L"<a/><?xml version='1.0'?>"}) {
    EXPECT_FALSE(doc.SetDoc(text)) << WideToUtf8(text);
    // Each failed SetDoc leaves the document empty, so nothing from an earlier text can be found.
    EXPECT_FALSE(doc.FindElem(L"a"));  // the document is empty afterwards
  }
}

TEST(XmlFiles, SaveWritesUtf8ThatLoadsBackWithNonAsciiText) {
  TempDir dir;
  const auto path = dir / "profile.xml";
  // Mixes wide CJK and accented letters, a character outside the basic plane and the markup
  // characters that must be escaped and come back unchanged.
  const std::wstring name = L"配置方案 2 — Ünïcödé 😀 <&>\"'";

  XmlDocument doc;
  ASSERT_TRUE(doc.SetDoc(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
  ASSERT_TRUE(doc.AddElem(L"profile"));
  ASSERT_TRUE(doc.IntoElem());
  ASSERT_TRUE(doc.AddElem(L"profileinfo"));
  ASSERT_TRUE(doc.SetAttrib(L"name", name));
  ASSERT_TRUE(doc.Save(Wide(path)));

  const std::string bytes = ReadBytes(path);
  // The CJK text is written as raw UTF-8 bytes rather than as character references.
  EXPECT_NE(bytes.find(WideToUtf8(L"配置方案 2")), std::string::npos);  // UTF-8, not escaped
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);

  XmlDocument back;
  ASSERT_TRUE(back.LoadFile(Wide(path)));
  ASSERT_TRUE(back.FindElem(L"profile"));
  ASSERT_TRUE(back.IntoElem());
  ASSERT_TRUE(back.FindElem(L"profileinfo"));
  EXPECT_EQ(back.GetAttrib(L"name"), name);
}

TEST(XmlFiles, SaveToANonAsciiPathAndOverAnExistingFile) {
  TempDir dir;
  const auto path = dir / "宏 export.xml";
  // The existing file is longer than the new document, so a leftover tail would show if the file
  // were not fully replaced.
  dir.Write("宏 export.xml", "old content that is longer than the new document, by a good margin");
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDoc(L"<m/>"));
  ASSERT_TRUE(doc.Save(Wide(path)));
  XmlDocument back;
  ASSERT_TRUE(back.LoadFile(Wide(path)));
  EXPECT_TRUE(back.FindElem(L"m"));
  EXPECT_EQ(ReadBytes(path).find("old content"), std::string::npos);
}

TEST(XmlFiles, FailedSaveReportsFalseAndKeepsNothingHalfWritten) {
  TempDir dir;
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDoc(L"<m/>"));
  // Fails both when the parent folder is missing and when the target is a folder.
  EXPECT_FALSE(doc.Save(Wide(dir / "no-such-folder" / "x.xml")));
  std::filesystem::create_directories(dir / "a-folder.xml");
  EXPECT_FALSE(doc.Save(Wide(dir / "a-folder.xml")));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a-folder.xml"));
  // Only the folder made above is left: no temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(XmlFiles, LoadFileFailsForFilesThatAreNotADocument) {
  TempDir dir;
  const std::string good = kCatalogue;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The binary and NUL cases pass explicit lengths (14 and 17) so the embedded zero bytes stay in
  // the strings. The in-tag truncation keeps 8 characters of the attribute name, "device_t".
  const std::vector<Case> cases = {
      {"empty", ""},
      {"only blanks", "  \n\t\n"},
      {"declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
      {"binary", std::string("\x00\x01\x02\xFF\xFE\x89PNG\r\n\x1A\n\x00\x00", 14)},
      {"truncated", good.substr(0, good.size() / 2)},
      {"truncated in a tag", good.substr(0, good.find("device_type=\"601\"") + 8)},
      {"mismatched tags", "<config><mouse></config></mouse>"},
      {"two roots", "<config/><config/>"},
      {"text outside the root", "<config/>trailing words"},
      {"text before the root", "words <config/>"},
      {"unquoted attribute", "<config a=1/>"},
      {"declaration after the root", "<config/><?xml version=\"1.0\"?>"},
      {"NUL inside", std::string("<config/>\0<more/>", 17)},
  };
  for (const Case& c : cases) {
    const auto path = dir.Write("case.xml", c.bytes);
    XmlDocument doc;
    EXPECT_FALSE(doc.LoadFile(Wide(path))) << c.what;
    // Each failed load leaves the document empty.
    EXPECT_FALSE(doc.FindElem(L"config")) << c.what;
  }
  XmlDocument doc;
  EXPECT_FALSE(doc.LoadFile(Wide(dir / "missing.xml")));
  // A path that names a folder fails like a missing file.
  EXPECT_FALSE(doc.LoadFile(Wide(dir.path())));  // a folder
}

TEST(XmlFiles, LoadFileAcceptsTheCommonEncodingsAndReplacesTheOldDocument) {
  TempDir dir;
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(Wide(dir.Write("a.xml", std::string(kCatalogue)))));
  ASSERT_TRUE(doc.FindElem(L"config"));

  // After the UTF-8 BOM, the name's three bytes are the UTF-8 form of the character expected back.
  const std::string bom_utf8 = "\xEF\xBB\xBF<layout name=\"\xE5\xAE\x8F\"/>";
  ASSERT_TRUE(doc.LoadFile(Wide(dir.Write("b.xml", bom_utf8))));
  // The second load replaces the first document entirely.
  EXPECT_FALSE(doc.FindElem(L"config"));
  ASSERT_TRUE(doc.FindElem(L"layout"));
  EXPECT_EQ(doc.GetAttrib(L"name"), L"宏");

  // The FF FE BOM followed by each ASCII character and a zero byte makes UTF-16 little-endian
  // text.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("<layout name=\"x\"/>")) utf16 += std::string{c, '\0'};
  ASSERT_TRUE(doc.LoadFile(Wide(dir.Write("c.xml", utf16))));
  ASSERT_TRUE(doc.FindElem(L"layout"));
  EXPECT_EQ(doc.GetAttrib(L"name"), L"x");

  // A failed load leaves an empty document, not the previous one.
  EXPECT_FALSE(doc.LoadFile(Wide(dir / "missing.xml")));
  EXPECT_FALSE(doc.FindElem(L"layout"));
}

TEST(XmlFiles, LoadingNeverChangesTheFile) {
  TempDir dir;
  const std::string bytes = std::string("\xEF\xBB\xBF") + kCatalogue;
  const auto path = dir.Write("config.xml", bytes);
  // An unchanged modification time shows that loading, even with a BOM, does not rewrite the file.
  const auto written = std::filesystem::last_write_time(path);
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(Wide(path)));
  ASSERT_TRUE(doc.FindElem(L"config"));
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST_F(XmlCursor, DepthCountsTheDeepestElementNesting) {
  // kCatalogue nests config, mouse and mode: three levels.
  EXPECT_EQ(doc_.Depth(), 3u);
  XmlDocument empty;
  EXPECT_EQ(empty.Depth(), 0u);
  ASSERT_TRUE(empty.LoadBytes("<a/>"));
  EXPECT_EQ(empty.Depth(), 1u);
  // Text and comments are no levels; a million levels are walked without recursion.
  std::string deep = "<r><!-- c --> text ";
  for (int i = 0; i < 1000000; ++i) deep += "<d>";
  for (int i = 0; i < 1000000; ++i) deep += "</d>";
  deep += "</r>";
  ASSERT_TRUE(empty.LoadBytes(deep));
  // One million d levels plus r gives 1000001, and the comment and text add nothing.
  EXPECT_EQ(empty.Depth(), 1000001u);
  EXPECT_FALSE(empty.LoadBytes("<a><b></a>"));
  EXPECT_EQ(empty.Depth(), 0u) << "a failed load leaves an empty document";
}

TEST(XmlWriting, ElementsComeWithoutADeclaration) {
  XmlDocument doc;
  ASSERT_TRUE(doc.AddElem(L"macro"));
  ASSERT_TRUE(doc.SetAttrib(L"name", L"a<b"));
  // Elements only, with the attribute's < escaped, a space before "/>" and a trailing newline.
  EXPECT_EQ(doc.ElementsToUtf8(), "<macro name=\"a&lt;b\" />\n");
  // ToUtf8 puts a declaration first even though none was ever set.
  EXPECT_EQ(doc.ToUtf8().rfind("<?xml", 0), 0u) << "the whole document still starts with one";
}

}  // namespace
}  // namespace corvid
