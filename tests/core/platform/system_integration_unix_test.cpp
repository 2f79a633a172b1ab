/*
 * Exercises the Unix side of file associations and autostart entries against real files in a
 * temporary tree. AssociateFileType writes a desktop entry, a MIME package if no glob database
 * knows the extension, and the default in mimeapps.list. ReadAssociatedProgram goes the other way,
 * from extension to type, from type to entry, and from the entry's Exec line to a program.
 * RemoveFileTypeAssociation must then leave mimeapps.list as it was. The files on disk are the
 * only link between these calls, so tests plant them first and compare them afterwards;
 * environment variables such as XDG_DATA_HOME decide where they are looked for.
 */
#include "core/platform/FreedesktopFiles.h"
#include "core/platform/SystemIntegration.h"
#include "tests/core/platform/FreedesktopFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillarc::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Derived from the type name "Quillarc Settings": lower case, a hyphen for the blank, and
// "application/x-" in front. The desktop entry and the package take their file names from it in
// the same way, so another type name means other files.
constexpr const char* kOurType = "application/x-quillarc-settings";

// Program folders with every character that needs the Exec quoting or the string escapes.
const std::vector<std::string> kAwkwardFolders = {
    "plain",      "My Programs",      R"(it's "quoted")",    R"(back\slash)",
    "$HOME `id`", "100% ~#;&|<>*?()", "tab\there and\nline", "Größe",
};

class SystemIntegrationTest : public FreedesktopTest {
protected:
    fs::path mimeapps() const { return path("home/.config/mimeapps.list"); }
    fs::path ourEntry() const { return path("home/.local/share/applications/quillarc-settings.desktop"); }
    fs::path ourPackage() const { return path("home/.local/share/mime/packages/quillarc-settings.xml"); }

    // A glob database as update-mime-database writes it, in a system data folder.
    void writeSystemGlobs(std::string_view lines) const { writeFile(path("usr/share/mime/globs2"), lines); }

    // Another program's desktop entry in the user's applications folder.
    void writeForeignEntry(std::string_view id, std::string_view exec) const {
        // Has no MimeType line, so such an entry is found only through a list that names it.
        writeFile(path("home/.local/share/applications") / utf8Path(id),
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=" + std::string(exec) + "\n");
    }
};

// The user's folder follows XDG_CONFIG_HOME. The all-users folder is /etc/xdg/autostart, which
// every session reads, whatever XDG_CONFIG_DIRS names first (Ubuntu sessions name
// /etc/xdg/xdg-ubuntu, which the others never read); only the system root moves it.
TEST_F(SystemIntegrationTest, UserStartupFolderFollowsXdgAndTheAllUsersOneIsEtcXdgAutostart) {
    // The three optional values are the environment, where no value means unset; the two strings
    // are the folders expected from it.
    struct Case {
        std::optional<std::string> configHome;
        std::optional<std::string> configDirs;
        std::optional<std::string> root;
        std::string user;
        std::string allUsers;
    };
    const std::string t = temp.file("x");
    // Relative values are ignored and the default takes their place. Trailing slashes must not be
    // doubled: a root of "/" still gives "/etc/xdg/autostart". In the fourth row a configured
    // XDG_CONFIG_DIRS leaves the all-users folder where it is.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, temp.file("home/.config/autostart"), "/etc/xdg/autostart"},
        {"relative/config", "relative:/etc/xdg/xdg-ubuntu:/etc/xdg", std::nullopt,
         temp.file("home/.config/autostart"), "/etc/xdg/autostart"},
        {t + "/config/", t + "/c", t + "/root/", t + "/config/autostart", t + "/root/etc/xdg/autostart"},
        {std::nullopt, t + "/c", "relative/root", temp.file("home/.config/autostart"), "/etc/xdg/autostart"},
        {std::nullopt, std::nullopt, "/", temp.file("home/.config/autostart"), "/etc/xdg/autostart"},
    };
    for (const Case& c : cases) {
        // These live for one round of the loop, so the settings of one row do not reach the next.
        ScopedEnv configHomeValue("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv configDirsValue("XDG_CONFIG_DIRS", c.configDirs);
        ScopedEnv rootValue(kSystemRootVariable, c.root);
        SCOPED_TRACE(c.configHome.value_or("(unset)") + " | " + c.configDirs.value_or("(unset)") + " | " +
                     c.root.value_or("(unset)"));
        EXPECT_EQ(startupFolder(false), c.user);
        EXPECT_EQ(startupFolder(true), c.allUsers);
        EXPECT_EQ(startupEntryPath(true, "QuillarcTray"), c.allUsers + "/QuillarcTray.desktop");
    }
}

TEST_F(SystemIntegrationTest, ProgramPathComesBackThroughTheDesktopEntry) {
    for (const std::string& folder : kAwkwardFolders) {
        SCOPED_TRACE(folder);
        const std::string program = makeProgram(folder + "/quillarc");
        // The last argument asks for the desktop's databases to be rebuilt. With false nothing is
        // compiled, and reading back depends on the files just written.
        ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
        // Passes only if reading undoes exactly the quoting and escaping that writing applied.
        EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
    }
}

TEST_F(SystemIntegrationTest, ExecLinesUseQuotingAndEscapesOnlyWhereNeeded) {
    // Simple readers (xdg-mime) take the first word as it is, so a plain path stays unquoted.
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/quillarc/quillarc", "Exec=/opt/quillarc/quillarc %f\n"},
        {"/opt/My Apps/quillarc", "Exec=\"/opt/My Apps/quillarc\" %f\n"},
        {R"(/opt/a\b$c"d`e/100%)", R"(Exec="/opt/a\\\\b\\$c\\"d\\`e/100%%" %f)"
                                   "\n"},
    };
    // In the last row two layers add up. Quoting puts a backslash before the backslash, "$", the
    // quote and the backtick; the string escape then doubles each backslash. So one backslash
    // becomes four, and "$" gets two in front. The percent sign is doubled because a single one
    // starts a field code.
    for (const auto& [program, line] : cases) {
        SCOPED_TRACE(program);
        ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
        // The leading line break makes sure that the match begins at the start of a line and not
        // inside another key.
        EXPECT_THAT(readFile(ourEntry()), HasSubstr("\n" + line));
    }
}

TEST_F(SystemIntegrationTest, DesktopFileValidateAcceptsEveryEntryWeWrite) {
    if (!hasTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    for (const std::string& folder : kAwkwardFolders) {
        SCOPED_TRACE(folder);
        // The program is not created here, as the validator is only asked about the entry's text.
        const std::string program = temp.file(folder + "/quillarc");
        // The name has characters that are special in XML but must stand in a desktop entry
        // unchanged.
        ASSERT_TRUE(AssociateFileType(".qks", "Quillarc & <Settings>", program, false));
        EXPECT_EQ(
            validationErrors(pathUtf8(path("home/.local/share/applications/quillarc-settings.desktop"))), "");
        for (const bool allUsers : {false, true}) {
            ASSERT_TRUE(createStartupEntry(allUsers, "QuillarcTray", program, "-tray"));
            EXPECT_EQ(validationErrors(startupEntryPath(allUsers, "QuillarcTray")), "");
        }
    }
}

TEST_F(SystemIntegrationTest, ReadsTheProgramOfHandWrittenEntries) {
    writeSystemGlobs("50:text/x-fixture:*.fix\n");
    // No program of these names in PATH: the names come back as the entries give them.
    ScopedEnv noPrograms("PATH", temp.file("no-programs"));
    const std::pair<std::string, std::string> cases[] = {
        {"gedit %U", "gedit"},
        {"/usr/bin/gedit --new-window %U", "/usr/bin/gedit"},
        {"\"/opt/Other App/run\" %f", "/opt/Other App/run"},
        {"'/opt/single quoted/run' %f", "/opt/single quoted/run"},
        {R"("/opt/a\\\\b \\$x/run" %f)", R"(/opt/a\b $x/run)"},
        {"/opt/100%%/run %F", "/opt/100%/run"},
    };
    // Only the first word counts, and field codes such as %U are left out. In the fifth row the
    // string escape turns four backslashes into two and two into one; the quoting then reduces
    // these to a backslash and a plain "$". "100%%" becomes "100%".
    for (const auto& [exec, program] : cases) {
        SCOPED_TRACE(exec);
        writeForeignEntry("other.desktop", exec);
        writeFile(mimeapps(), "[Default Applications]\ntext/x-fixture=other.desktop\n");
        EXPECT_EQ(ReadAssociatedProgram("fix"), program);
    }
}

TEST_F(SystemIntegrationTest, DefaultIsTheFirstInstalledEntryOfTheFirstListThatNamesOne) {
    writeSystemGlobs("50:text/x-fixture:*.fix\n");
    // The two names, in lower case, give the prefixes "kde-" and "gnome-", and their order decides
    // which of the two lists is asked first.
    ScopedEnv desktops("XDG_CURRENT_DESKTOP", "KDE:GNOME");
    // From the list consulted last to the one consulted first: each one added overrides.
    const std::string lists[] = {
        "usr/share/applications/mimeapps.list",
        "usr/share/applications/gnome-mimeapps.list",
        "home/.local/share/applications/mimeapps.list",
        "home/.local/share/applications/kde-mimeapps.list",
        "etc/xdg/mimeapps.list",
        "etc/xdg/gnome-mimeapps.list",
        "home/.config/mimeapps.list",
        "home/.config/gnome-mimeapps.list",
        "home/.config/kde-mimeapps.list",
    };
    int n = 0;
    // Nothing is deleted between the rounds, so list n is read with the n - 1 weaker ones still in
    // place and must win over them. The entries nothing.desktop and missing.desktop do not exist:
    // the first shows that an added association does not count as a default, the second that an
    // uninstalled default is skipped.
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        const std::string name = "p" + std::to_string(++n);
        writeForeignEntry(name + ".desktop", "/opt/" + name);
        writeFile(path(list), "[Added Associations]\ntext/x-fixture=nothing.desktop;\n[Default "
                              "Applications]\ntext/x-fixture=missing.desktop;" +
                                  name + ".desktop;\n");
        EXPECT_EQ(ReadAssociatedProgram(".fix"), "/opt/" + name);
    }

    // A list whose entries are all missing is passed over; entries may sit in vendor folders.
    writeFile(path("home/.config/kde-mimeapps.list"),
              "[Default Applications]\ntext/x-fixture=missing.desktop\n");
    // The ninth and strongest list now names only a missing entry, so the eighth,
    // gnome-mimeapps.list in the user's configuration folder, decides.
    EXPECT_EQ(ReadAssociatedProgram(".fix"), "/opt/p8");
    // An entry in subfolders gets its id by joining the folder names with hyphens:
    // vendor/sub/app.desktop is vendor-sub-app.desktop.
    writeFile(path("usr/share/applications/vendor/sub/app.desktop"),
              "[Desktop Entry]\nType=Application\nName=App\nExec=/opt/vendor-app\n");
    writeFile(path("home/.config/kde-mimeapps.list"),
              "[Default Applications]\ntext/x-fixture=vendor-sub-app.desktop\n");
    EXPECT_EQ(ReadAssociatedProgram(".fix"), "/opt/vendor-app");
}

// Where no list names a default, the desktop still opens the file: with the entry that an
// older defaults.list names, else the most preferred entry associated with the type, by an
// added association or by declaring the type itself (as the caches of the applications folders
// list them, the system's package entries among them), less what a list removed.
TEST_F(SystemIntegrationTest, WithoutADefaultTheDesktopFallsBackToDefaultsListsAddedAssociationsAndCaches) {
    struct Case {
        const char* name;
        // Pairs of a path below the temporary tree and its content, written on top of the three
        // entries that each row starts with.
        std::vector<std::pair<std::string, std::string>> files;
        std::optional<std::string> program;
    };
    const std::string cache = "usr/share/applications/mimeinfo.cache";
    const std::string userCache = "home/.local/share/applications/mimeinfo.cache";
    const std::string list = "home/.config/mimeapps.list";
    const Case cases[] = {
        {"nothing names the type", {}, std::nullopt},
        {"the system's cache",
         {{cache, "[MIME Cache]\ntext/x-fixture=missing.desktop;pkg.desktop;\n"}},
         "/opt/pkg"},
        {"a system defaults.list before the cache",
         {{"usr/share/applications/defaults.list", "[Default Applications]\ntext/x-fixture=other.desktop\n"},
          {cache, "[MIME Cache]\ntext/x-fixture=pkg.desktop;\n"}},
         "/opt/other"},
        {"the user's added association before the cache",
         {{list, "[Added Associations]\ntext/x-fixture=added.desktop;\n"},
          {cache, "[MIME Cache]\ntext/x-fixture=pkg.desktop;\n"}},
         "/opt/added"},
        {"a default of the system before the user's added association",
         {{list, "[Added Associations]\ntext/x-fixture=added.desktop;\n"},
          {"usr/share/applications/mimeapps.list", "[Default Applications]\ntext/x-fixture=other.desktop\n"}},
         "/opt/other"},
        {"a removed association hides the cache's entry",
         {{list, "[Removed Associations]\ntext/x-fixture=pkg.desktop;\n"},
          {cache, "[MIME Cache]\ntext/x-fixture=pkg.desktop;other.desktop;\n"}},
         "/opt/other"},
        {"a removed association does not undo a default",
         {{list, "[Removed Associations]\ntext/x-fixture=pkg.desktop;\n"},
          {"usr/share/applications/defaults.list", "[Default Applications]\ntext/x-fixture=pkg.desktop\n"}},
         "/opt/pkg"},
        {"the user's cache before the system's",
         {{userCache, "[MIME Cache]\ntext/x-fixture=added.desktop;\n"},
          {cache, "[MIME Cache]\ntext/x-fixture=pkg.desktop;\n"}},
         "/opt/added"},
        {"an entry that the user deleted (Hidden) is not installed",
         {{"home/.local/share/applications/other.desktop",
           "[Desktop Entry]\nType=Application\nHidden=true\n"},
          {cache, "[MIME Cache]\ntext/x-fixture=other.desktop;pkg.desktop;\n"}},
         "/opt/pkg"},
    };
    // Outside the loop because the folders emptied for each row do not include usr/share/mime.
    writeSystemGlobs("50:text/x-fixture:*.fix\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lists and caches left over from the row before would decide in place of the files under
        // test.
        fs::remove_all(path("home"));
        fs::remove_all(path("usr/share/applications"));
        // All three declare the type, yet the first row expects no program: a declaration counts
        // through a mimeinfo.cache, and the test never generates one.
        for (const char* name : {"pkg", "other", "added"}) {
            writeFile(path("usr/share/applications/" + std::string(name) + ".desktop"),
                      "[Desktop Entry]\nType=Application\nName=" + std::string(name) + "\nExec=/opt/" + name +
                          " %f\nMimeType=text/x-fixture;\n");
        }
        for (const auto& [file, content] : c.files)
            writeFile(path(file), content);
        EXPECT_EQ(ReadAssociatedProgram(".fix"), c.program);
    }
}

// The desktop starts a program that an entry names without a folder from PATH, so that is the
// program that opens the files: the first executable file of that name in a PATH folder.
TEST_F(SystemIntegrationTest, AProgramNamedWithoutAFolderIsTheOneInPath) {
    writeSystemGlobs("50:text/x-fixture:*.fix\n");
    // Written without the permission to execute, so the search has to pass over it although the
    // name fits.
    writeFile(path("not-executable/tool"), "#!/bin/sh\n");
    const std::string tool = makeProgram("programs/tool");
    // A folder can carry the execute permission too, so the search must also check that it found a
    // file.
    fs::create_directories(path("programs/folder-only/tool"));
    // Each folder before the last is a reason to go on: a relative path, one that does not exist,
    // a file that is not executable, a folder of that name. The trailing slash of the last one
    // must not show up doubled in the result.
    ScopedEnv programPath("PATH", "relative:" + temp.file("empty") + ":" + temp.file("not-executable") + ":" +
                                      temp.file("programs/folder-only") + ":" + temp.file("programs/"));
    // A name found nowhere comes back as it stands, and a full path is returned without asking
    // whether the file exists.
    const std::pair<std::string, std::string> cases[] = {
        {"tool %f", tool},
        {"missing-tool %f", "missing-tool"},
        {temp.file("elsewhere/tool") + " %f", temp.file("elsewhere/tool")},
    };
    for (const auto& [exec, program] : cases) {
        SCOPED_TRACE(exec);
        writeForeignEntry("other.desktop", exec);
        writeFile(mimeapps(), "[Default Applications]\ntext/x-fixture=other.desktop\n");
        EXPECT_EQ(ReadAssociatedProgram(".fix"), program);
    }
}

TEST_F(SystemIntegrationTest, TypeComesFromTheGlobDatabasesWithoutShadowingOthers) {
    struct Case {
        const char* name;
        std::string userGlobs;
        std::string systemGlobs;
        std::string type;
    };
    // Where no pattern fits, the program's own type is expected. The "cs" flag makes "*.TXT"
    // exact, so ".txt" misses it. A user's __NOGLOBS__ line cancels the patterns of that type in
    // the system database. "*.txt.gz" and "README.txt" contain the extension but do not stand for
    // it.
    const Case cases[] = {
        {"system type", "", "50:text/plain:*.txt\n", "text/plain"},
        {"globs ignore case", "", "50:text/plain:*.TXT\n", "text/plain"},
        {"case-sensitive glob", "", "50:text/x-upper:*.TXT:cs\n", "application/x-plain-notes"},
        {"highest weight", "", "40:text/x-low:*.txt\n60:text/x-high:*.txt\n", "text/x-high"},
        {"user database first", "50:text/x-user:*.txt\n", "50:text/plain:*.txt\n", "text/x-user"},
        {"globs hidden by the user", "0:text/plain:__NOGLOBS__\n", "50:text/plain:*.txt\n",
         "application/x-plain-notes"},
        {"other patterns", "", "50:text/plain:*.txt.gz\n50:text/x-readme:README.txt\n",
         "application/x-plain-notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh data folders for each row. mimeapps.list lies outside them in the common home
        // folder, so the removal at the end of the round is needed to clear it for the next row.
        TempFolder data;
        ScopedEnv dataHomeValue("XDG_DATA_HOME", data.file("user"));
        ScopedEnv dataDirsValue("XDG_DATA_DIRS", data.file("system"));
        writeFile(data.path() / "user/mime/globs2", c.userGlobs);
        writeFile(data.path() / "system/mime/globs2", c.systemGlobs);
        const std::string program = makeProgram("bin/quillarc");

        ASSERT_TRUE(AssociateFileType(".txt", "Plain Notes", program, false));
        const std::string entry = readFile(data.path() / "user/applications/plain-notes.desktop");
        EXPECT_THAT(entry, HasSubstr("\nMimeType=" + c.type + ";\n"));
        // A package is written only for a type of our own; for a known type it would declare the
        // extension a second time.
        EXPECT_EQ(fs::exists(data.path() / "user/mime/packages/plain-notes.xml"),
                  c.type == "application/x-plain-notes");
        EXPECT_THAT(readFile(mimeapps()),
                    HasSubstr("[Default Applications]\n" + c.type + "=plain-notes.desktop\n"));
        EXPECT_EQ(ReadAssociatedProgram(".TXT"), program);
        ASSERT_TRUE(RemoveFileTypeAssociation(".txt", false));
    }
}

TEST_F(SystemIntegrationTest, DesktopToolsSeeTheAssociation) {
    if (const std::string tool =
            missingTool({"xdg-mime", "mimetype", "update-mime-database", "update-desktop-database"});
        !tool.empty())
        GTEST_SKIP() << tool << " is not installed (xdg-utils, libfile-mimeinfo-perl, shared-mime-info, "
                     << "desktop-file-utils)";
    const std::string file = temp.file("x.qks");
    writeFile(file, "[Settings]\nLength=12\n");
    // xdg-mime takes the first word of the Exec line as it is; a quoted one it finds through
    // the cache that update-desktop-database writes.
    for (const std::string& folder : {std::string("bin"), std::string(R"(My Programs/it's "q")")}) {
        SCOPED_TRACE(folder);
        const std::string program = makeProgram(folder + "/quillarc");
        // With true the databases are rebuilt, which the outside tools need to see the new type
        // and entry.
        ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, true));
        EXPECT_EQ(runTool({"xdg-mime", "query", "filetype", file}).output, std::string(kOurType) + "\n");
        EXPECT_EQ(runTool({"xdg-mime", "query", "default", kOurType}).output, "quillarc-settings.desktop\n");
        EXPECT_EQ(ReadAssociatedProgram(".qks"), program);

        ASSERT_TRUE(RemoveFileTypeAssociation(".qks", true));
        EXPECT_THAT(runTool({"xdg-mime", "query", "filetype", file}).output, Not(HasSubstr(kOurType)));
        // No output at all, so the tool finds no default any more, not even an outdated one from a
        // cache.
        EXPECT_EQ(runTool({"xdg-mime", "query", "default", kOurType}).output, "");
        EXPECT_EQ(ReadAssociatedProgram(".qks"), std::nullopt);
    }
}

TEST_F(SystemIntegrationTest, WithoutNotifyTheDatabasesAreLeftAloneAndTheAssociationStillReads) {
    const std::string program = makeProgram("bin/quillarc");
    // Given without the dot and in capitals, and still stored as the pattern "*.qks". Reading must
    // accept each spelling as well.
    ASSERT_TRUE(AssociateFileType("QKS", "Quillarc Settings", program, false));
    EXPECT_FALSE(fs::exists(path("home/.local/share/mime/globs2")));
    EXPECT_FALSE(fs::exists(path("home/.local/share/applications/mimeinfo.cache")));
    EXPECT_THAT(readFile(ourPackage()),
                HasSubstr("<mime-type type=\"application/x-quillarc-settings\">\n"
                          "    <comment>Quillarc Settings</comment>\n    <glob pattern=\"*.qks\"/>"));
    // Readable by everyone, writable by the owner alone.
    EXPECT_EQ(fs::status(ourEntry()).permissions() & fs::perms::all, fs::perms(0644));
    for (const char* extension : {".qks", "qks", ".Qks"})
        EXPECT_EQ(ReadAssociatedProgram(extension), program) << extension;
}

// What was there before the association is there, byte for byte, after it is removed.
TEST_F(SystemIntegrationTest, RemovingTheAssociationRemovesWhatItAddedAndNothingElse) {
    const std::string lf = "# Chosen by hand\n"
                           "[Default Applications]\n"
                           "text/plain=gedit.desktop\n"
                           "\n"
                           "[Added Associations]\n"
                           "application/x-quillarc-settings=other-editor.desktop;\n"
                           "\n"
                           "[Removed Associations]\n"
                           "image/png=eog.desktop;\n";
    std::string crlf;
    // Builds the same list with Windows line ends, so both variants are sure to differ in nothing
    // else.
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string cases[] = {lf, crlf, "[Removed Associations]\nimage/png=eog.desktop;\n", ""};

    const std::string program = makeProgram("bin/quillarc");
    writeForeignEntry("other-editor.desktop", "/opt/other %f");
    writeFile(
        path("home/.local/share/mime/packages/other.xml"),
        "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
        "<mime-type type=\"text/x-other\"><glob pattern=\"*.oth\"/></mime-type></mime-info>\n");
    for (const std::string& original : cases) {
        SCOPED_TRACE(original);
        writeFile(mimeapps(), original);
        const std::string eol = original == crlf ? "\r\n" : "\n";

        ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, true));
        const std::string associated = readFile(mimeapps());
        // The default is a single id that ends the line, in the line ends the file already uses.
        // The next check, with a semicolon, can match only in the added associations; as it
        // follows the equals sign directly, our entry must stand before other-editor.desktop.
        EXPECT_THAT(associated,
                    HasSubstr("\napplication/x-quillarc-settings=quillarc-settings.desktop" + eol));
        EXPECT_THAT(associated, HasSubstr("application/x-quillarc-settings=quillarc-settings.desktop;"));
        EXPECT_EQ(ReadAssociatedProgram(".qks"), program);

        ASSERT_TRUE(RemoveFileTypeAssociation(".qks", true));
        EXPECT_EQ(readFile(mimeapps()), original);
        EXPECT_FALSE(fs::exists(ourEntry()));
        EXPECT_FALSE(fs::exists(ourPackage()));
        EXPECT_TRUE(fs::exists(path("home/.local/share/applications/other-editor.desktop")));
        EXPECT_TRUE(fs::exists(path("home/.local/share/mime/packages/other.xml")));
        EXPECT_EQ(ReadAssociatedProgram(".qks"), std::nullopt);
        // A second removal reports false, so the result tells whether there was anything to take
        // away.
        EXPECT_FALSE(RemoveFileTypeAssociation(".qks", false)) << "nothing is left to remove";
    }
}

// Whatever the list looked like, removing the association gives it back as it was: headers
// that stood there empty stay, headers the association added go, a last line without a line
// end stays without one, and other programs listed for the type keep their bytes. A second
// association under another type name (the user's language changed) replaces the first one
// without losing what the first one added.
TEST_F(SystemIntegrationTest, AssociatingAndRemovingGivesBackMimeappsListByteForByte) {
    const std::pair<const char*, std::string> cases[] = {
        {"no line end at the end", "[Default Applications]\ntext/plain=gedit.desktop"},
        {"empty headers", "[Default Applications]\n[Added Associations]\n"},
        {"empty headers, no line end at the end", "[Added Associations]\n\n[Default Applications]"},
        {"no headers, no line end at the end", "# chosen by hand"},
        {"only other groups", "[Removed Associations]\nimage/png=eog.desktop;\n"},
        {"CRLF", "[Default Applications]\r\ntext/plain=gedit.desktop\r\n\r\n[Added Associations]\r\n"},
        {"CRLF, no line end at the end", "[Added Associations]\r\ntext/plain=gedit.desktop;"},
        {"carriage return at the end", "[Default Applications]\ntext/plain=gedit.desktop\r"},
        {"another program for the type",
         "[Added Associations]\napplication/x-quillarc-settings=other-editor.desktop\n"},
        {"other programs with blanks",
         "[Added Associations]\napplication/x-quillarc-settings = other-editor.desktop ; more.desktop\n"},
        {"comments and blank lines", "# mine\n\n[Default Applications]\n# "
                                     "keep\ntext/plain=gedit.desktop\n\n\n[Added Associations]\n\n# end\n"},
        {"empty file", ""},
        {"one blank line", "\n"},
    };
    const std::string program = makeProgram("bin/quillarc");
    for (const auto& [name, original] : cases) {
        // Each list is tried with one association and with two under different names. The second
        // must not mistake what the first one wrote for the user's own text, or the final
        // comparison would show the remains.
        for (const bool renamed : {false, true}) {
            SCOPED_TRACE(std::string(name) + (renamed ? ", associated twice" : ""));
            writeFile(mimeapps(), original);
            ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
            if (renamed) {
                ASSERT_TRUE(AssociateFileType(".qks", "Quillarc-Einstellungen", program, false));
            }
            EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
            ASSERT_TRUE(RemoveFileTypeAssociation(".qks", false));
            EXPECT_EQ(readFile(mimeapps()), original);
        }
    }
}

// Pipes, devices, folders and huge files where the association reads count as absent: nothing
// blocks, nothing is read without bound, the search goes on past them, and what stands there
// is left alone (a huge file that looks like one of our own is not ours to delete).
TEST_F(SystemIntegrationTest, HostileFilesWhereTheAssociationReadsCountAsAbsent) {
    struct Place {
        const char* name;
        std::string at;
        std::string head; // how an oversize file there starts
    };
    // Each head holds content that would change a result if it were read: a user type for ".fix",
    // another program for the default, or an entry and a package that look like ours.
    const Place places[] = {
        {"user glob database", "home/.local/share/mime/globs2", "50:text/x-user:*.fix\n"},
        {"the default's desktop entry", "home/.local/share/applications/other.desktop",
         "[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/user-other\n"},
        {"desktop entry beside ours", "home/.local/share/applications/old.desktop",
         "[Desktop Entry]\nType=Application\nName=Old\nExec=/opt/old %f\n"
         "MimeType=application/x-quillarc-settings;\nX-Tevrano-FileType=.qks\n"},
        {"MIME package beside ours", "home/.local/share/mime/packages/old.xml",
         "<?xml version=\"1.0\"?>\n<!-- X-Tevrano-FileType -->\n<mime-info><mime-type "
         "type=\"application/x-quillarc-settings\"><glob pattern=\"*.qks\"/></mime-type></mime-info>\n"},
    };
    // The system's database and entry are the valid ones behind the user's unusable ones. Reaching
    // them proves that the search went on.
    writeSystemGlobs("50:text/x-fixture:*.fix\n");
    writeFile(path("usr/share/applications/other.desktop"),
              "[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/system-other\n");
    const std::string program = makeProgram("bin/quillarc");
    for (const Place& place : places) {
        for (const Hostile kind : kHostileKinds) {
            SCOPED_TRACE(std::string(place.name) + ": " + hostileName(kind));
            writeFile(mimeapps(), "[Default Applications]\ntext/x-fixture=other.desktop\n");
            // The size given is the reader's own limit, so the test follows if that limit is
            // changed.
            plantHostile(path(place.at), kind, place.head, freedesktop::kMaxFileSize);
            const std::string before = hostileState(path(place.at));

            // "/opt/user-other" would mean that the oversize entry was read after all, and no
            // program that the user's glob database was.
            EXPECT_EQ(ReadAssociatedProgram(".fix"), "/opt/system-other");
            ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
            EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
            ASSERT_TRUE(RemoveFileTypeAssociation(".qks", false));
            EXPECT_EQ(ReadAssociatedProgram(".qks"), std::nullopt);
            EXPECT_EQ(hostileState(path(place.at)), before);
            // Cleared before the next kind is planted, which may be a pipe or a folder where this
            // one was a file.
            fs::remove_all(path(place.at));
        }
    }
}

// The desktop's tools open every package and entry in their folders and would wait forever on
// a pipe or a device there: such a folder is left uncompiled, and the association still works.
TEST_F(SystemIntegrationTest, DesktopToolsAreNotStartedWhereTheyWouldWaitForever) {
    if (const std::string tool = missingTool({"update-mime-database", "update-desktop-database"});
        !tool.empty())
        GTEST_SKIP() << tool << " is not installed (shared-mime-info, desktop-file-utils)";
    const std::string program = makeProgram("bin/quillarc");
    // The second one sits in a subfolder, so looking at the top level of the applications folder
    // is not enough to notice it.
    const std::string strays[] = {"home/.local/share/mime/packages/stray.xml",
                                  "home/.local/share/applications/vendor/stray.desktop"};
    for (const std::string& stray : strays) {
        for (const Hostile kind : {Hostile::Fifo, Hostile::DeviceLink}) {
            SCOPED_TRACE(stray + ": " + hostileName(kind));
            plantHostile(path(stray), kind, "", 0);
            const std::string before = hostileState(path(stray));
            ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, true));
            // Works without a compiled database, since the type is found in our own package file.
            EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
            ASSERT_TRUE(RemoveFileTypeAssociation(".qks", true));
            EXPECT_EQ(ReadAssociatedProgram(".qks"), std::nullopt);
            EXPECT_EQ(hostileState(path(stray)), before);
            fs::remove(path(stray));
        }
    }
}

// A mimeapps.list that cannot be read in full is never replaced: associating fails before
// anything is written, removing fails before anything is removed, and it stays as it is.
TEST_F(SystemIntegrationTest, AnUnreadableMimeappsListIsNeitherGuessedNorReplaced) {
    const std::string program = makeProgram("bin/quillarc");
    // Names our entry as the default, so an oversize list that was read in part would look like an
    // association of ours.
    const std::string list =
        "[Default Applications]\napplication/x-quillarc-settings=quillarc-settings.desktop\n";
    for (const Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        // The previous round left an entry behind on purpose; without this, the checks that
        // nothing was written would fail.
        fs::remove_all(path("home/.local/share"));
        plantHostile(mimeapps(), kind, list, freedesktop::kMaxFileSize);
        const std::string before = hostileState(mimeapps());
        EXPECT_FALSE(AssociateFileType(".qks", "Quillarc Settings", program, false));
        EXPECT_FALSE(fs::exists(ourEntry()));
        EXPECT_FALSE(fs::exists(ourPackage()));
        EXPECT_EQ(ReadAssociatedProgram(".qks"), std::nullopt);
        EXPECT_EQ(hostileState(mimeapps()), before);

        // Second half: associate while the list is readable, then put the obstacle in its place,
        // so there is something that the removal could wrongly take away.
        fs::remove_all(mimeapps());
        ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
        plantHostile(mimeapps(), kind, list, freedesktop::kMaxFileSize);
        EXPECT_FALSE(RemoveFileTypeAssociation(".qks", false));
        EXPECT_TRUE(fs::exists(ourEntry())) << "the list that may name it was not read";
        // Compared with the state from the first planting; both obstacles are made from the same
        // arguments.
        EXPECT_EQ(hostileState(mimeapps()), before);
        fs::remove_all(mimeapps());
    }
}

// A link planted where the backend writes is replaced by the file itself, and its target (any
// file the user can write) is neither written nor given away: mimeapps.list, the user's own
// list, may be read through it but is written as a regular file that only its owner can read.
// Our own files are removed again, as files, by the removal.
TEST_F(SystemIntegrationTest, LinksPlantedWhereTheBackendWritesAreReplacedNotFollowed) {
    const std::string program = makeProgram("bin/quillarc");
    const auto associate = [&] { return AssociateFileType(".qks", "Quillarc Settings", program, false); };
    const auto dissociate = [&] { return RemoveFileTypeAssociation(".qks", false); };
    // Pairs the file with the calls that write and remove it, so association files and autostart
    // entries go through the same steps.
    struct Place {
        const char* name;
        fs::path at;
        std::function<bool()> create;
        std::function<bool()> remove;
        // False for mimeapps.list alone: it belongs to the user and must remain after the removal.
        bool ownFile; // removed by the removal
    };
    const Place places[] = {
        {"desktop entry", ourEntry(), associate, dissociate, true},
        {"MIME package", ourPackage(), associate, dissociate, true},
        {"mimeapps.list", mimeapps(), associate, dissociate, false},
        {"user autostart entry", utf8Path(startupEntryPath(false, "Quillarc")),
         [&] { return createStartupEntry(false, "Quillarc", program, ""); },
         [&] { return removeStartupEntry(false, "Quillarc"); }, true},
        {"all-users autostart entry", utf8Path(startupEntryPath(true, "QuillarcTray")),
         [&] { return createStartupEntry(true, "QuillarcTray", program, "-tray"); },
         [&] { return removeStartupEntry(true, "QuillarcTray"); }, true},
    };
    const fs::path victim = path("victim/secret.txt");
    const std::string precious = "precious\n";
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        writeFile(victim, precious);
        fs::permissions(victim, fs::perms(0600));
        fs::create_directories(place.at.parent_path());
        // An earlier row may have left a file here, and a link cannot be created over it.
        fs::remove(place.at);
        fs::create_symlink(victim, place.at);

        ASSERT_TRUE(place.create());
        // symlink_status looks at the link itself. A plain status would follow it and report a
        // regular file even if the link were still there.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(place.at))) << "the link itself is replaced";
        if (!place.ownFile) {
            EXPECT_EQ(fs::status(place.at).permissions() & (fs::perms::group_all | fs::perms::others_all),
                      fs::perms::none);
        }
        ASSERT_TRUE(place.remove());
        EXPECT_EQ(fs::exists(fs::symlink_status(place.at)), !place.ownFile);
        EXPECT_EQ(readFile(victim), precious);
        // Checked apart from the content, since setting the mode through the link would change the
        // target without writing to it.
        EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all, fs::perms(0600));
        fs::remove(place.at);
    }
}

TEST_F(SystemIntegrationTest, AnotherProgramsDefaultIsReadAndReplacedButNotRemoved) {
    writeSystemGlobs("50:application/x-other-settings:*.qks\n");
    writeForeignEntry("other-editor.desktop", "/opt/Other/other %f");
    writeFile(mimeapps(), "[Default Applications]\napplication/x-other-settings=other-editor.desktop\n");
    EXPECT_EQ(ReadAssociatedProgram(".qks"), "/opt/Other/other");
    EXPECT_FALSE(RemoveFileTypeAssociation(".qks", false)) << "the default is not ours";
    EXPECT_EQ(ReadAssociatedProgram(".qks"), "/opt/Other/other");

    const std::string program = makeProgram("bin/quillarc");
    ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
    EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
    // The exact text shows that the existing type is used, the previous default replaced, and the
    // missing group added at the end.
    EXPECT_EQ(readFile(mimeapps()), "[Default Applications]\n"
                                    "application/x-other-settings=quillarc-settings.desktop\n"
                                    "[Added Associations]\n"
                                    "application/x-other-settings=quillarc-settings.desktop;\n");
    EXPECT_FALSE(fs::exists(ourPackage())) << "the other program's type is used, not shadowed";

    // The user picks the other program again: our entry stays listed, the default is theirs.
    writeFile(mimeapps(), "[Default Applications]\napplication/x-other-settings=other-editor.desktop\n");
    // With the default in other hands the removal refuses as a whole: it returns false and also
    // leaves our entry where it is.
    EXPECT_FALSE(RemoveFileTypeAssociation(".qks", false));
    EXPECT_TRUE(fs::exists(ourEntry()));
    EXPECT_EQ(ReadAssociatedProgram(".qks"), "/opt/Other/other");
}

// What the program's package installs: its type for "*.qks" in the system's glob database and
// a desktop entry that opens the type with "quillarc" from PATH.
class InstalledPackageTest : public SystemIntegrationTest {
protected:
    const std::string program = makeProgram("bin/quillarc");
    // PATH holds just this folder, so the bare "quillarc" of the package's entry resolves to the
    // program above. It has to be declared after that program, which creates the folder.
    ScopedEnv programs{"PATH", temp.file("bin")};
    static constexpr const char* kPackageId = "com.tevrano.Quillarc.desktop";

    fs::path packageEntry() const { return path("usr/share/applications") / kPackageId; }
    // Holds a note while the default points at the package's entry. Such an entry is not our file,
    // so the note is the only sign that the default was set by us.
    fs::path recordFolder() const { return path("home/.local/state/Tevrano"); }

    // Installs type and entry together; the parameter lets a test give the entry another command.
    void installPackage(std::string_view exec = "quillarc %f") const {
        writeSystemGlobs("50:application/x-quillarc-settings:*.qks\n");
        writeFile(packageEntry(), "[Desktop Entry]\nType=Application\nName=Quillarc\nExec=" +
                                      std::string(exec) + "\nMimeType=application/x-quillarc-settings;\n");
    }
    void removePackage() const { fs::remove_all(path("usr/share")); }

    bool associate() const { return AssociateFileType(".qks", "Quillarc Settings", program, false); }
    // Read directly from the user's list, without the search through other lists, so it shows what
    // was written and not what would win. Empty when there is no default.
    std::string userDefault() const {
        return freedesktop::keyValue(freedesktop::splitLines(readFile(mimeapps())),
                                     freedesktop::kDefaultsGroup, kOurType)
            .value_or("");
    }
    // An empty folder counts as no record, as it carries no information.
    bool recordsLeft() const { return fs::exists(recordFolder()) && !fs::is_empty(recordFolder()); }
};

// The package's type keeps its translated names and its entry is the one the file manager
// lists: the association writes neither a type nor an entry of its own, only the default, and
// taking it away gives the list back byte for byte.
TEST_F(InstalledPackageTest, TheAssociationOnlyMakesThePackagesEntryTheDefault) {
    const std::pair<const char*, std::string> cases[] = {
        {"no list", ""},
        {"no headers, no line end at the end", "# chosen by hand"},
        {"empty headers", "[Default Applications]\n[Added Associations]\n"},
        {"CRLF", "[Added Associations]\r\napplication/x-quillarc-settings=other.desktop;\r\n"},
    };
    installPackage();
    writeForeignEntry("other.desktop", "/opt/other %f");
    for (const auto& [name, original] : cases) {
        SCOPED_TRACE(name);
        writeFile(mimeapps(), original);
        ASSERT_TRUE(associate());
        EXPECT_FALSE(fs::exists(ourEntry()));
        EXPECT_FALSE(fs::exists(ourPackage()));
        EXPECT_EQ(userDefault(), kPackageId);
        // Compared with the original, which may have had no such key. The package's entry declares
        // the type, so adding it to the list would be superfluous.
        EXPECT_EQ(
            freedesktop::keyValue(freedesktop::splitLines(readFile(mimeapps())), freedesktop::kAddedGroup,
                                  kOurType),
            freedesktop::keyValue(freedesktop::splitLines(original), freedesktop::kAddedGroup, kOurType))
            << "the entry declares the type itself";
        EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
        // The second call finds a default that we set ourselves. Recording that as the earlier
        // state would spoil the comparison after the removal.
        ASSERT_TRUE(associate()) << "associating twice changes nothing";

        ASSERT_TRUE(RemoveFileTypeAssociation(".qks", false));
        EXPECT_EQ(readFile(mimeapps()), original);
        EXPECT_FALSE(recordsLeft());
        EXPECT_TRUE(fs::exists(packageEntry()));
    }
}

// Only a package's entry that opens the type with this very program stands in for ours.
TEST_F(InstalledPackageTest, OnlyAnInstalledEntryThatOpensTheTypeWithThisProgramIsUsed) {
    struct Case {
        const char* name;
        std::string exec;
        // Runs after the package is installed and alters that installation for the row.
        std::function<void()> change;
        std::string defaultId;
    };
    const Case cases[] = {
        {"the program from PATH", "quillarc %f", [] {}, kPackageId},
        {"the program by its path", program + " %f", [] {}, kPackageId},
        {"another program", "/opt/other/quillarc %f", [] {}, "quillarc-settings.desktop"},
        {"an entry without the type", "quillarc %f",
         [&] {
             writeFile(packageEntry(), "[Desktop Entry]\nType=Application\nName=Quillarc\nExec=quillarc\n"
                                       "MimeType=text/plain;\n");
         },
         "quillarc-settings.desktop"},
        {"an entry that the user deleted", "quillarc %f",
         [&] {
             // A hidden entry with the same id in the user's folder masks the system's one, which
             // is how a user deletes a program from the menus.
             writeFile(path("home/.local/share/applications") / kPackageId,
                       "[Desktop Entry]\nType=Application\nHidden=true\n");
         },
         "quillarc-settings.desktop"},
        {"an entry in the user's own folder only", "quillarc %f",
         [&] {
             // The copy has to be made before the original is removed. It is a valid entry for the
             // type and program, but lies in the user's folder and so does not count as a
             // package's.
             writeFile(path("home/.local/share/applications/quillarc-copy.desktop"),
                       readFile(packageEntry()));
             fs::remove(packageEntry());
         },
         "quillarc-settings.desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order counts: clear what the last row left, install anew, then apply the change to
        // the fresh files.
        fs::remove_all(path("home"));
        removePackage();
        installPackage(c.exec);
        c.change();
        ASSERT_TRUE(associate());
        EXPECT_EQ(userDefault(), c.defaultId);
        // Our entry and the package's exclude each other: exactly one of them is the default, and
        // ours exists only when it is that one.
        EXPECT_EQ(fs::exists(ourEntry()), c.defaultId != kPackageId);
        EXPECT_FALSE(fs::exists(ourPackage())) << "the package's type is installed in every case";
        EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
        ASSERT_TRUE(RemoveFileTypeAssociation(".qks", false));
        EXPECT_FALSE(fs::exists(ourEntry()));
        EXPECT_FALSE(recordsLeft());
    }
}

// Associating again after the package came or went replaces what the earlier association
// wrote with the other form, and removing it still gives back the list as it was.
TEST_F(InstalledPackageTest, AssociatingAgainFollowsThePackageComingAndGoing) {
    const std::string original = "[Default Applications]\ntext/plain=gedit.desktop\n";
    // With false, the first call writes our own entry and no record; once the package is there,
    // the second removes that entry and keeps a record instead. With true the same happens in
    // reverse, and our type has to be written too, as the package's has gone.
    for (const bool installedFirst : {false, true}) {
        SCOPED_TRACE(installedFirst ? "installed, then removed" : "installed later");
        fs::remove_all(path("home"));
        removePackage();
        writeFile(mimeapps(), original);
        if (installedFirst)
            installPackage();
        ASSERT_TRUE(associate());
        EXPECT_EQ(fs::exists(ourEntry()), !installedFirst);
        EXPECT_EQ(recordsLeft(), installedFirst);

        if (installedFirst)
            removePackage();
        else
            installPackage();
        ASSERT_TRUE(associate());
        EXPECT_EQ(fs::exists(ourEntry()), installedFirst);
        EXPECT_EQ(fs::exists(ourPackage()), installedFirst);
        EXPECT_EQ(recordsLeft(), !installedFirst);
        EXPECT_EQ(userDefault(), installedFirst ? "quillarc-settings.desktop" : kPackageId);
        EXPECT_EQ(ReadAssociatedProgram(".qks"), program);

        ASSERT_TRUE(RemoveFileTypeAssociation(".qks", false));
        // The list was changed twice in two forms, so the original must survive the switch and not
        // just the last call.
        EXPECT_EQ(readFile(mimeapps()), original);
        EXPECT_FALSE(fs::exists(ourEntry()));
        EXPECT_FALSE(fs::exists(ourPackage()));
        EXPECT_FALSE(recordsLeft());
    }
}

// A default that names the package's entry without a record of ours was set by the user or
// another program: removing "our" association leaves it.
TEST_F(InstalledPackageTest, APackageDefaultThatQuillarcDidNotSetIsNotRemoved) {
    installPackage();
    const std::string list =
        "[Default Applications]\napplication/x-quillarc-settings=com.tevrano.Quillarc.desktop\n";
    writeFile(mimeapps(), list);
    // Reading does not ask who set the default; only the removal does.
    EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
    EXPECT_FALSE(RemoveFileTypeAssociation(".qks", false));
    EXPECT_EQ(readFile(mimeapps()), list);
}

// Without the package, the user's own type carries the type name in every language it is given
// in, escaped for XML; a locale that an attribute could not hold as it is, or an empty name,
// is left out.
TEST_F(SystemIntegrationTest, TheUsersOwnTypeCarriesTheTranslatedNames) {
    const std::string program = makeProgram("bin/quillarc");
    // Three usable names, then a locale with quotes that would break out of the attribute, then an
    // empty name. The last two must be dropped without spoiling the others.
    const std::vector<TranslatedName> names = {
        {"de", "Quillarek-Einstellungen"},
        {"zh_CN", "Quillarc 设置"},
        {"fr", "Paramètres & <réglages>"},
        {"x\" onload=\"", "Injected"},
        {"pl", ""},
    };
    // Rebuilds the databases as well, since the compiled type is examined at the end where the
    // tool is available.
    ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, true, names));
    const std::string package = readFile(ourPackage());
    // Expects the plain name first, then the translations in the order given, with "&" and angle
    // brackets escaped.
    EXPECT_THAT(package,
                HasSubstr("    <comment>Quillarc Settings</comment>\n"
                          "    <comment xml:lang=\"de\">Quillarek-Einstellungen</comment>\n"
                          "    <comment xml:lang=\"zh_CN\">Quillarc 设置</comment>\n"
                          "    <comment xml:lang=\"fr\">Paramètres &amp; &lt;réglages&gt;</comment>\n"
                          "    <glob pattern=\"*.qks\"/>\n"));
    EXPECT_THAT(package, Not(HasSubstr("Injected")));
    EXPECT_THAT(package, Not(HasSubstr("xml:lang=\"pl\"")));
    if (hasTool("update-mime-database")) {
        // The desktop's own compiler takes the names over into the type it shows.
        EXPECT_THAT(readFile(path("home/.local/share/mime") / (std::string(kOurType) + ".xml")),
                    HasSubstr("<comment xml:lang=\"zh_CN\">Quillarc 设置</comment>"));
    }
}

TEST_F(SystemIntegrationTest, AssociatingUnderAnotherTypeNameReplacesTheEarlierAssociation) {
    const std::string original = "[Default Applications]\ntext/plain=gedit.desktop\n";
    writeFile(mimeapps(), original);
    const std::string program = makeProgram("bin/quillarc");
    ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
    // The same extension under a name that leads to a different type and different files, so the
    // earlier ones must be found by something other than their name.
    ASSERT_TRUE(AssociateFileType(".qks", "Quillarc-Einstellungen", program, false));

    EXPECT_FALSE(fs::exists(ourEntry()));
    EXPECT_FALSE(fs::exists(ourPackage()));
    // Covers both groups at once, as neither the type nor the entry of the first association may
    // remain.
    EXPECT_THAT(readFile(mimeapps()), Not(HasSubstr("quillarc-settings")));
    EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
    ASSERT_TRUE(RemoveFileTypeAssociation(".qks", false));
    EXPECT_EQ(readFile(mimeapps()), original);
    EXPECT_FALSE(fs::exists(path("home/.local/share/applications/quillarc-einstellungen.desktop")));
}

TEST_F(SystemIntegrationTest, RefusesMissingExtensionsAndFoldersThatCannotBeWritten) {
    const std::string program = makeProgram("bin/quillarc");
    // None of these has a letter left after the dot and blanks are taken away, so there is nothing
    // to associate.
    for (const char* extension : {"", ".", " "}) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(AssociateFileType(extension, "Quillarc Settings", program, false));
        EXPECT_EQ(ReadAssociatedProgram(extension), std::nullopt);
        EXPECT_FALSE(RemoveFileTypeAssociation(extension, false));
    }
    EXPECT_FALSE(fs::exists(mimeapps()));

    // A file where the data folder should be: even root cannot create folders below it.
    writeFile(path("blocker"), "");
    // The entry cannot be written here while mimeapps.list still could, which shows that the entry
    // comes first.
    ScopedEnv blocked("XDG_DATA_HOME", temp.file("blocker/share"));
    EXPECT_FALSE(AssociateFileType(".qks", "Quillarc Settings", program, false));
    EXPECT_FALSE(fs::exists(mimeapps())) << "no default may point at an entry that was not written";
}

TEST_F(SystemIntegrationTest, MissingXdgHomesFallBackToTheHomeFolder) {
    // One variable is unset and the other relative, two ways of having no usable value. Both must
    // lead to the standard folders below the home folder, the same paths that ourEntry and
    // mimeapps name.
    ScopedEnv noDataHome("XDG_DATA_HOME", std::nullopt);
    ScopedEnv relativeConfigHome("XDG_CONFIG_HOME", "relative");
    const std::string program = makeProgram("bin/quillarc");
    ASSERT_TRUE(AssociateFileType(".qks", "Quillarc Settings", program, false));
    EXPECT_TRUE(fs::exists(ourEntry()));
    EXPECT_TRUE(fs::exists(mimeapps()));
    EXPECT_EQ(ReadAssociatedProgram(".qks"), program);
}

} // namespace
} // namespace quillarc::test
