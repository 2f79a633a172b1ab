// The MIME package and the desktop entry that the installation ships (resources/linux/) against
// the program's own file association: settings files must have one type whether the package is
// installed or not, before or after the user associates them in the program, and the program
// must read the default that the installed package gives them.

#include "core/platform/SystemIntegration.h"
#include "core/program/SettingsFileType.h"
#include "tests/core/platform/FreedesktopFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace quillarc::test {
namespace {

using ::testing::HasSubstr;

// The value of the first attribute of the name in an XML text, or empty.
std::string attribute(const std::string& xml, const std::string& element, const std::string& name) {
    std::smatch match;
    const std::regex pattern("<" + element + "\\b[^>]*\\s" + name + "=\"([^\"]*)\"");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string();
}

class PackagedMimeTypeTest : public FreedesktopTest {
protected:
    const std::string package = readFile(utf8Path(QUILLARC_PACKAGED_MIME_FILE));
    const std::string packagedType = attribute(package, "mime-type", "type");
    // The name under which the program associates its settings files (program name and the
    // English "Settings").
    static constexpr const char* kTypeName = "Quillarc Settings";
    static constexpr const char* kDesktopId = "com.tevrano.Quillarc.desktop";
};

TEST_F(PackagedMimeTypeTest, DeclaresTheTypeThatTheProgramDeclaresWithoutIt) {
    ASSERT_EQ(attribute(package, "glob", "pattern"), "*.qks");
    const std::string program = makeProgram("bin/quillarc");
    ASSERT_TRUE(AssociateFileType(".qks", kTypeName, program, false));
    const std::string ownPackage = readFile(path("home/.local/share/mime/packages/quillarc-settings.xml"));
    EXPECT_EQ(attribute(ownPackage, "mime-type", "type"), packagedType);
    EXPECT_EQ(attribute(ownPackage, "glob", "pattern"), "*.qks");
}

// The names of the type, by language (empty for the untranslated one).
std::map<std::string, std::string> comments(const std::string& xml) {
    std::map<std::string, std::string> names;
    static const std::regex comment(R"re(<comment(?:\s+xml:lang="([^"]*)")?>([^<]*)</comment>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), comment); it != std::sregex_iterator(); ++it)
        names[(*it)[1].str()] = (*it)[2].str();
    return names;
}

// Without the package, the user's type has the package's names in all its languages.
TEST_F(PackagedMimeTypeTest, TheUsersOwnTypeHasThePackagesNames) {
    const std::string program = makeProgram("bin/quillarc");
    ASSERT_TRUE(AssociateFileType(".qks", kTypeName, program, false, settingsFileTypeNames()));
    const auto packaged = comments(package);
    ASSERT_EQ(packaged.size(), 7u);
    EXPECT_EQ(comments(readFile(path("home/.local/share/mime/packages/quillarc-settings.xml"))), packaged);
}

// Installed, the package gives settings files their type for every desktop tool, and the
// program's association makes itself the default for that type.
TEST_F(PackagedMimeTypeTest, InstalledPackageIsTheTypeThatTheAssociationUses) {
    if (const std::string tool = missingTool({"update-mime-database", "xdg-mime", "mimetype"}); !tool.empty())
        GTEST_SKIP() << tool << " is not installed (shared-mime-info, xdg-utils, libfile-mimeinfo-perl)";
    writeFile(path("usr/share/mime/packages/quillarc.xml"), package);
    ASSERT_EQ(runTool({"update-mime-database", temp.file("usr/share/mime")}).exitCode, 0);
    const std::string file = temp.file("work.qks");
    writeFile(file, "[Settings]\nLength=12\n");
    EXPECT_EQ(runTool({"xdg-mime", "query", "filetype", file}).output, packagedType + "\n");

    const std::string program = makeProgram("bin/quillarc");
    ASSERT_TRUE(AssociateFileType(".qks", kTypeName, program, true));
    EXPECT_THAT(readFile(path("home/.config/mimeapps.list")),
                HasSubstr("[Default Applications]\n" + packagedType + "=quillarc-settings.desktop\n"));
    EXPECT_EQ(runTool({"xdg-mime", "query", "default", packagedType}).output, "quillarc-settings.desktop\n");
    EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
}

// Installed, the package makes the program the default for settings files before the user
// associates anything (through the cache that update-desktop-database writes from its desktop
// entry), and the program reads that as the desktop tools do.
TEST_F(PackagedMimeTypeTest, InstalledPackageMakesTheProgramTheDefault) {
    if (const std::string tool = missingTool({"update-mime-database", "update-desktop-database", "xdg-mime"});
        !tool.empty())
        GTEST_SKIP() << tool << " is not installed (shared-mime-info, desktop-file-utils, xdg-utils)";
    const std::string program = makeProgram("bin/quillarc");
    ScopedEnv programs("PATH", temp.file("bin") + ":" + std::getenv("PATH"));
    writeFile(path("usr/share/mime/packages/quillarc.xml"), package);
    writeFile(path("usr/share/applications") / kDesktopId,
              readFile(utf8Path(QUILLARC_PACKAGED_DESKTOP_FILE)));
    ASSERT_EQ(runTool({"update-mime-database", temp.file("usr/share/mime")}).exitCode, 0);
    ASSERT_EQ(runTool({"update-desktop-database", temp.file("usr/share/applications")}).exitCode, 0);

    EXPECT_EQ(runTool({"xdg-mime", "query", "default", packagedType}).output, std::string(kDesktopId) + "\n");
    EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
}

// Where another program is the default, associating makes the package's own entry the default
// and writes no type or entry of its own, so that the file manager lists the program once and
// shows the type's names in every language; removing the association gives the other program
// back its place.
TEST_F(PackagedMimeTypeTest, WithThePackageInstalledTheAssociationOnlySetsTheDefault) {
    if (const std::string tool = missingTool({"update-mime-database", "update-desktop-database", "xdg-mime"});
        !tool.empty())
        GTEST_SKIP() << tool << " is not installed (shared-mime-info, desktop-file-utils, xdg-utils)";
    const std::string program = makeProgram("bin/quillarc");
    ScopedEnv programs("PATH", temp.file("bin") + ":" + std::getenv("PATH"));
    writeFile(path("usr/share/mime/packages/quillarc.xml"), package);
    writeFile(path("usr/share/applications") / kDesktopId,
              readFile(utf8Path(QUILLARC_PACKAGED_DESKTOP_FILE)));
    // xdg-mime passes over entries whose program is missing.
    const std::string editor = makeProgram("opt/editor");
    writeFile(path("usr/share/applications/editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + editor +
                  " %f\nMimeType=" + packagedType + ";\n");
    writeFile(path("etc/xdg/mimeapps.list"), "[Default Applications]\n" + packagedType + "=editor.desktop\n");
    ASSERT_EQ(runTool({"update-mime-database", temp.file("usr/share/mime")}).exitCode, 0);
    ASSERT_EQ(runTool({"update-desktop-database", temp.file("usr/share/applications")}).exitCode, 0);
    ASSERT_EQ(runTool({"xdg-mime", "query", "default", packagedType}).output, "editor.desktop\n");
    ASSERT_EQ(ReadAssociatedProgram(".qks"), editor);

    ASSERT_TRUE(AssociateFileType(".qks", kTypeName, program, true, settingsFileTypeNames()));
    EXPECT_EQ(runTool({"xdg-mime", "query", "default", packagedType}).output, std::string(kDesktopId) + "\n");
    EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
    for (const char* folder : {"home/.local/share/applications", "home/.local/share/mime/packages"}) {
        std::error_code error;
        EXPECT_TRUE(fs::is_empty(path(folder), error) || !fs::exists(path(folder))) << folder;
    }

    ASSERT_TRUE(RemoveFileTypeAssociation(".qks", true));
    EXPECT_EQ(runTool({"xdg-mime", "query", "default", packagedType}).output, "editor.desktop\n");
    EXPECT_EQ(ReadAssociatedProgram(".qks"), editor);
}

} // namespace
} // namespace quillarc::test
