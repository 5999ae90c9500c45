/*
 * Checks the desktop integration files that the staged installation puts under its prefix. The
 * desktop entry, AppStream metainfo and both man pages go through the desktops' own validators.
 * The entry and metainfo are read back to confirm they name programs and icons that were really
 * installed. The icon files' bytes and XML are inspected for size and content. Every test reaches
 * the same process-wide StagedInstallation through Installed(), so `cmake --install` runs at most
 * once however many of these tests run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "install/Installation.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using testing::Installation;
using testing::Quoted;
using testing::ReadBytes;
using testing::RunShell;
using testing::StagedInstallation;

// Uses EXPECT rather than ASSERT because it returns a reference. A failed install is reported in
// each test that calls this, and that test's later checks then fail on the missing files.
const Installation& Installed() {
  const Installation& install = StagedInstallation();
  EXPECT_EQ(install.result().status, 0) << install.result().output;
  return install;
}

// The [Desktop Entry] keys, untranslated ones only.
std::map<std::string, std::string> DesktopKeys(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::istringstream in(ReadBytes(file));
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line[0] == '#' || line.find('[') < equals) continue;
    keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

// Reads 4 bytes from `at` as an unsigned big-endian number, so bytes 00 00 00 30 give 48. The
// caller must already know that bytes[at..at+3] exist.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The validators the desktops' own tools apply, on the installed files; validate-tree also
// finds the desktop entry the AppStream file names. man's warnings go to stderr, which is all
// that is left of its output here.
TEST(DesktopFiles, PassTheirValidators) {
  const Installation& install = Installed();
  const fs::path app = install.Prefixed(std::string("share/applications/") + CORVID_APP_ID + ".desktop");
  const fs::path metainfo = install.Prefixed(std::string("share/metainfo/") + CORVID_APP_ID + ".metainfo.xml");
  struct Check {
    std::string tool;
    std::string arguments;
    fs::path file;
    bool silent;
  };
  // `silent` entries must print nothing at all, so a warning fails them even with status 0. For
  // the appstreamcli runs only the exit status counts.
  const Check checks[] = {
      {"desktop-file-validate", "", app, true},
      {"appstreamcli", "validate --no-net", metainfo, false},
      {"appstreamcli", "validate-tree --no-net", install.Prefixed(""), false},
      {"man", "--warnings -E UTF-8 -l", install.Prefixed("share/man/man1/corvid.1"), true},
      {"man", "--warnings -E UTF-8 -l", install.Prefixed("share/man/man1/corvidctl.1"), true},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.tool + " " + check.arguments + " " + check.file.string());
    // A missing tool would otherwise show up as a shell "not found" status on the next run. This
    // stops the check with a message that names the tool.
    ASSERT_EQ(RunShell("command -v " + check.tool).status, 0) << check.tool << " missing: run scripts/setup.sh";
    const auto run = RunShell(check.tool + " " + check.arguments + " " + Quoted(check.file) +
                              (check.tool == "man" ? " >/dev/null" : ""));
    EXPECT_EQ(run.status, 0) << run.output;
    if (check.silent) {
      EXPECT_EQ(run.output, "");
    }
  }
}

// What the validators cannot see: the files name each other and the installed programs.
TEST(DesktopFiles, NameTheInstalledLauncherIconAndEntry) {
  const Installation& install = Installed();
  const auto entry = DesktopKeys(install.Prefixed(std::string("share/applications/") + CORVID_APP_ID + ".desktop"));
  // ASSERT because entry.at() below would throw on a missing key.
  ASSERT_TRUE(entry.count("Exec") && entry.count("Icon"));
  // Exec is taken as a bare program name under bin/. An absolute path or an Exec with arguments
  // fails this check.
  EXPECT_TRUE(fs::is_regular_file(install.Prefixed("bin/" + entry.at("Exec"))));
  // Icon is a name without extension, looked up both as the scalable SVG and as the 48x48 PNG of
  // the hicolor theme.
  EXPECT_TRUE(fs::is_regular_file(install.Prefixed("share/icons/hicolor/scalable/apps/" + entry.at("Icon") + ".svg")));
  EXPECT_TRUE(fs::is_regular_file(install.Prefixed("share/icons/hicolor/48x48/apps/" + entry.at("Icon") + ".png")));

  pugi::xml_document metainfo;
  ASSERT_TRUE(metainfo.load_file(
      install.Prefixed(std::string("share/metainfo/") + CORVID_APP_ID + ".metainfo.xml").c_str()));
  const pugi::xml_node component = metainfo.child("component");
  EXPECT_STREQ(component.child_value("id"), CORVID_APP_ID);
  EXPECT_EQ(std::string(component.child_value("launchable")), std::string(CORVID_APP_ID) + ".desktop");
  // Each <binary> under <provides> must be installed in bin/. With no such elements the loop
  // checks nothing.
  for (const auto& binary : component.child("provides").children("binary"))
    EXPECT_TRUE(fs::is_regular_file(install.Prefixed(std::string("bin/") + binary.child_value()))) << binary.child_value();
}

// The icon theme's sizes are square PNGs of their size; the scalable one is an SVG of
// vector paths, not a picture wrapped in SVG.
TEST(DesktopFiles, IconsHaveTheSizesOfTheirFolders) {
  const Installation& install = Installed();
  std::vector<std::string> wrong;
  for (const uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::string png = ReadBytes(install.Prefixed("share/icons/hicolor/" + folder + "/apps/corvid.png"));
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its type at
    // offset 12, which must be IHDR. Width follows at 16 and height at 20, so 24 bytes is the
    // least that holds both. For 48x48 the bytes at 16..19 and 20..23 are 00 00 00 30.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0 ||
        BigEndian32(png, 16) != size || BigEndian32(png, 20) != size)
      wrong.push_back(folder);
  }
  EXPECT_THAT(wrong, IsEmpty());

  pugi::xml_document svg;
  ASSERT_TRUE(svg.load_file(install.Prefixed("share/icons/hicolor/scalable/apps/corvid.svg").c_str()));
  const pugi::xml_node root = svg.document_element();
  EXPECT_STREQ(root.name(), "svg");
  EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 256 256");
  // find_node searches all descendants. An <image> element anywhere means embedded raster content,
  // while the scalable icon must be drawn with at least one <path> and a <linearGradient>.
  EXPECT_FALSE(root.find_node([](pugi::xml_node node) { return std::string(node.name()) == "image"; }));
  EXPECT_TRUE(root.find_node([](pugi::xml_node node) { return std::string(node.name()) == "path"; }));
  EXPECT_TRUE(root.find_node([](pugi::xml_node node) { return std::string(node.name()) == "linearGradient"; }));
}

}  // namespace
}  // namespace corvid
