// The package's postrm (resources/linux/postrm) against the autostart entries the program
// writes: a purge takes the all-users entries that the program wrote and nothing else. The
// script runs with DPKG_ROOT at the test's folder, where the program's all-users folder is too.

#include "core/platform/SystemIntegration.h"
#include "tests/core/platform/FreedesktopFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace quillarc::test {
namespace {

// Runs the removal script through sh on a temporary tree and looks at which files in
// etc/xdg/autostart survive. Entries are planted there with createStartupEntry or as raw text,
// then postrm hands the script an action word as its only argument. One test runs purge over a
// table of cases, the other runs the actions that must keep the entry and ends with a purge that
// finds no folder.
class AutostartPurgeTest : public FreedesktopTest {
protected:
    const std::string program = makeProgram("usr/bin/quillarc");

    fs::path allUsersEntry(std::string_view name) const { return path("etc/xdg/autostart") / utf8Path(name); }

    ToolResult postrm(const std::string& action) const {
        return runTool({"env", "DPKG_ROOT=" + pathUtf8(temp.path()), "sh", QUILLARC_POSTRM_FILE, action});
    }
};

TEST_F(AutostartPurgeTest, PurgeRemovesTheAllUsersEntriesTheProgramWroteAndNothingElse) {
    // Has the file name, Name and Exec of a real entry but lacks the X-Quillarc-Autostart key, so
    // none of those three may be enough for a removal.
    const std::string handWritten =
        "[Desktop Entry]\nType=Application\nName=Quillarc\nExec=/usr/bin/quillarc\n";
    struct Case {
        const char* name;
        std::string file;
        // Runs in the loop once etc is cleared. A failing ASSERT_TRUE in the lambda leaves only
        // the lambda: the test is marked failed, but the case goes on.
        std::function<void()> plant;
        bool removed;
    };
    const Case cases[] = {
        {"the program's entry", "Quillarc.desktop",
         [&] { ASSERT_TRUE(createStartupEntry(true, "Quillarc", program, "")); }, true},
        {"the program's tray entry", "QuillarcTray.desktop",
         [&] { ASSERT_TRUE(createStartupEntry(true, "QuillarcTray", program, "-tray")); }, true},
        {"an entry an administrator wrote", "Quillarc.desktop",
         [&] { writeFile(allUsersEntry("Quillarc.desktop"), handWritten); }, false},
        {"the key in another group", "Quillarc.desktop",
         [&] {
             // The key stands below a second group header, so a search of the whole file that
             // ignores groups would wrongly remove this entry.
             writeFile(allUsersEntry("Quillarc.desktop"),
                       handWritten +
                           "[Desktop Action Tray]\nName=Tray\nExec=quillarc\nX-Quillarc-Autostart=true\n");
         },
         false},
        {"the key commented out", "QuillarcTray.desktop",
         [&] {
             writeFile(allUsersEntry("QuillarcTray.desktop"), handWritten + "#X-Quillarc-Autostart=true\n");
         },
         false},
        {"a copy of the program's entry under another name", "Quillarc-Copy.desktop",
         [&] { ASSERT_TRUE(createStartupEntry(true, "Quillarc-Copy", program, "")); }, false},
        {"a link in place of the program's entry", "Quillarc.desktop",
         [&] {
             // The link's target is an entry the program wrote, so a script that reads through the
             // link would find the key there.
             ASSERT_TRUE(createStartupEntry(true, "Elsewhere", program, ""));
             fs::create_symlink(allUsersEntry("Elsewhere.desktop"), allUsersEntry("Quillarc.desktop"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path("etc"));
        ASSERT_TRUE(createStartupEntry(false, "Quillarc", program, ""));
        c.plant();
        const std::string before = readFile(allUsersEntry(c.file));

        const ToolResult result = postrm("purge");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        // symlink_status looks at the link itself; a plain exists would follow it and answer for
        // the target.
        EXPECT_EQ(fs::exists(fs::symlink_status(allUsersEntry(c.file))), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(readFile(allUsersEntry(c.file)), before) << "through a link: its target stays too";
        }
        EXPECT_TRUE(startupEntryExists(false, "Quillarc")) << "the user's own entry is never the package's";
    }
}

// Removing the package (or any step of an upgrade) keeps the entries: they are settings that a
// reinstallation takes up again, and TryExec keeps the sessions from starting a missing program.
TEST_F(AutostartPurgeTest, OnlyThePurgeRemovesThem) {
    // The entry is created anew before each action, so one action that deletes it doesn't fail the
    // following ones.
    for (const char* action :
         {"remove", "upgrade", "failed-upgrade", "abort-install", "abort-upgrade", "disappear"}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(createStartupEntry(true, "Quillarc", program, ""));
        const ToolResult result = postrm(action);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(startupEntryExists(true, "Quillarc"));
    }
    // Takes the whole folder away, not just the entries: the script must still exit with 0, as
    // dpkg treats another code as a failed purge.
    fs::remove_all(path("etc"));
    const ToolResult result = postrm("purge");
    EXPECT_EQ(result.exitCode, 0) << "a purge without any entry: " << result.output;
}

} // namespace
} // namespace quillarc::test
