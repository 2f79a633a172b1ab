/*
 * Checks how a chosen autostart mode becomes desktop entry files and is read back from them. There
 * are four possible files, for the current user or all users and for normal or tray start, and a
 * choice leaves at most one of them. The fixture points the home and system folders into a
 * temporary folder, so the tests work on real files: they plant entries, change the choice, then
 * look at both the reported state and the files. The last test takes write permission away to show
 * that a refused change leaves everything as it was.
 */
#include "core/platform/Autostart.h"
#include "core/platform/FreedesktopFiles.h"
#include "core/platform/SystemIntegration.h"
#include "tests/core/platform/FreedesktopFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace quillarc {

// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the namespace
// of AutostartState and not in the unnamed one below.
void PrintTo(const AutostartState& state, std::ostream* out) {
    // Indexed by the enum's value, so the names must keep the order of AutostartMode.
    constexpr const char* modes[] = {"None", "Normal", "Tray"};
    *out << "{" << modes[static_cast<int>(state.mode)]
         << (state.allUsers ? ", all users}" : ", current user}");
}

namespace test {
namespace {

using ::testing::HasSubstr;

constexpr AutostartState kNone{};
constexpr AutostartState kUserNormal{AutostartMode::Normal, false};
constexpr AutostartState kUserTray{AutostartMode::Tray, false};
constexpr AutostartState kAllNormal{AutostartMode::Normal, true};
constexpr AutostartState kAllTray{AutostartMode::Tray, true};

class AutostartTest : public FreedesktopTest {
protected:
    // Initialised after the base class, whose temporary folder must exist before the program file
    // can be put in it.
    const std::string program = makeProgram("opt/quillarc/quillarc");

    // The path is asked for anew at each call, so it follows environment variables that a test
    // changes on the way.
    static fs::path entry(bool allUsers, bool tray) {
        return utf8Path(startupEntryPath(allUsers, tray ? "QuillarcTray" : "Quillarc"));
    }

    // An entry as an earlier choice or an earlier version of the program may have left it.
    static void writeEntry(bool allUsers, bool tray) {
        // Exec names another program than the one under test. Such an entry still counts as a
        // choice and has to be replaced or removed like one of its own.
        writeFile(entry(allUsers, tray),
                  "[Desktop Entry]\nType=Application\nName=Quillarc\nExec=/old/quillarc\n");
    }

    AutostartState state() const { return ReadAutostartState("Quillarc", program, true); }
    bool change(AutostartState chosen) const { return ChangeAutostart("Quillarc", program, true, chosen); }
};

TEST_F(AutostartTest, EachChoiceIsReadBackAndLeavesOnlyItsOwnEntry) {
    for (const AutostartState& chosen : {kNone, kUserNormal, kUserTray, kAllNormal, kAllTray}) {
        SCOPED_TRACE(::testing::PrintToString(chosen));
        writeEntry(false, false);
        writeEntry(true, true);
        // With a normal entry for the user and a tray entry for all users both present, the
        // all-users one decides what is reported.
        ASSERT_EQ(state(), kAllTray);

        ASSERT_TRUE(change(chosen));
        EXPECT_EQ(state(), chosen);
        for (const bool allUsers : {false, true}) {
            for (const bool tray : {false, true}) {
                // For the current user's tray start, only allUsers false with tray true is wanted.
                // For no autostart none of the four files is, so both planted entries must go.
                const bool wanted = chosen.mode != AutostartMode::None && chosen.allUsers == allUsers &&
                                    (chosen.mode == AutostartMode::Tray) == tray;
                EXPECT_EQ(fs::exists(entry(allUsers, tray)), wanted) << pathUtf8(entry(allUsers, tray));
            }
        }
    }
}

TEST_F(AutostartTest, EntriesStartTheProgramFromItsFolderAndEveryoneCanReadThem) {
    // Makes sure that the change has to create the folder itself.
    ASSERT_FALSE(fs::exists(path("etc/xdg/autostart")));
    ASSERT_TRUE(change(kAllTray));
    const std::string tray = readFile(entry(true, true));
    // The line break right after the arguments makes this a match of the whole line; in the normal
    // entry further down it proves that no -tray is left.
    EXPECT_THAT(tray, HasSubstr("\nExec=" + program + " -tray\n"));
    EXPECT_THAT(tray, HasSubstr("\nPath=" + temp.file("opt/quillarc") + "\n"));
    EXPECT_THAT(tray, HasSubstr("\nX-GNOME-Autostart-enabled=true\n"));
    EXPECT_EQ(fs::status(entry(true, true)).permissions() & fs::perms::all, fs::perms(0644));

    ASSERT_TRUE(change(kUserNormal));
    EXPECT_THAT(readFile(entry(false, false)), HasSubstr("\nExec=" + program + "\n"));
}

// A session starts an entry only when its TryExec names a program that is there, so an entry
// left behind by a program that was removed is passed over instead of failing at every log-on.
// The value is the program path with the string escapes of desktop entries.
TEST_F(AutostartTest, EntriesNameTheProgramInTryExecAndCarryTheMarker) {
    const std::string base = temp.file("");
    const std::string marker = kAutostartMarker;
    // The marker is a whole key=value line, split here at its first equals sign to look it up by
    // key.
    const std::string markerKey = marker.substr(0, marker.find('='));
    const std::string markerValue = marker.substr(marker.find('=') + 1);
    // Each pair holds the real path and its expected form in the file. A blank stays as it is, one
    // backslash becomes two, and a real tab or line break becomes a backslash with a letter. Only
    // the first program exists as a file, so writing an entry does not depend on that.
    const std::pair<std::string, std::string> cases[] = {
        {"opt/quillarc/quillarc", "opt/quillarc/quillarc"},
        {"My Programs/quillarc", "My Programs/quillarc"},
        {R"(back\slash/quillarc)", R"(back\\slash/quillarc)"},
        {"tab\there and\nline/quillarc", R"(tab\there and\nline/quillarc)"},
    };
    for (const auto& [relative, escaped] : cases) {
        for (const bool allUsers : {false, true}) {
            SCOPED_TRACE(relative + (allUsers ? ", all users" : ", current user"));
            ASSERT_TRUE(
                ChangeAutostart("Quillarc", temp.file(relative), true, {AutostartMode::Normal, allUsers}));
            // The value is compared in its escaped form, just as it stands in the file.
            const auto lines = freedesktop::splitLines(readFile(entry(allUsers, false)));
            EXPECT_EQ(freedesktop::keyValue(lines, freedesktop::kDesktopGroup, "TryExec"), base + escaped);
            EXPECT_EQ(freedesktop::keyValue(lines, freedesktop::kDesktopGroup, markerKey), markerValue);
        }
    }
}

TEST_F(AutostartTest, WithoutStartupEntriesThereIsNoAutostart) {
    // Freedesktop systems have no Run entries: only the shortcut mode can start the program.
    writeEntry(false, false);
    EXPECT_EQ(ReadAutostartState("Quillarc", program, false), kNone);
    EXPECT_FALSE(ChangeAutostart("Quillarc", program, false, kUserNormal));
    // Choosing no autostart succeeds because that is already the reported state, but the planted
    // file is left alone.
    EXPECT_TRUE(ChangeAutostart("Quillarc", program, false, kNone));
    EXPECT_TRUE(fs::exists(entry(false, false)));
}

TEST_F(AutostartTest, AnAllUsersFolderThatCannotBeWrittenChangesNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root can write any folder, so there is no folder that refuses this process";
    struct Case {
        const char* locked;
        bool allUsersEntry;
        AutostartState chosen;
        bool changes;
    };
    // An entry in a locked folder can be neither rewritten nor removed, so the first three fail,
    // even the one that only wants a user entry. In the fourth the autostart folder is missing and
    // cannot be created. The fifth succeeds: the locked folder holds no entry to remove, and the
    // user's choice needs nothing from it.
    const Case cases[] = {
        {"etc/xdg/autostart", true, kAllNormal, false}, {"etc/xdg/autostart", true, kNone, false},
        {"etc/xdg/autostart", true, kUserTray, false},  {"etc/xdg", false, kAllNormal, false},
        {"etc/xdg/autostart", false, kUserTray, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locked) + " " + ::testing::PrintToString(c.chosen));
        // Each case gets folders of its own, since the permissions and entries of one would spoil
        // the next.
        TempFolder place;
        ScopedEnv configHomeValue("XDG_CONFIG_HOME", place.file("config"));
        ScopedEnv rootValue(kSystemRootVariable, pathUtf8(place.path()));
        writeEntry(false, false);
        fs::create_directories(place.path() / c.locked);
        if (c.allUsersEntry)
            writeEntry(true, true);
        const AutostartState before = state();
        const fs::path locked = place.path() / c.locked;
        // Read and search remain, so the state can still be read, but no file can be added or
        // removed.
        fs::permissions(locked, fs::perms(0500));

        EXPECT_EQ(change(c.chosen), c.changes);
        EXPECT_EQ(state(), c.changes ? c.chosen : before);
        // The user's normal entry is there from the start. A refused change must not have removed
        // it on the way, while the one that succeeds replaces it with the tray entry.
        EXPECT_EQ(fs::exists(entry(false, false)), !c.changes);
        EXPECT_EQ(fs::exists(entry(true, true)), c.allUsersEntry);
        // Write permission comes back so that the temporary folder can be emptied. The checks
        // above are EXPECTs, which do not leave the loop before this line.
        fs::permissions(locked, fs::perms(0755));
    }
}

} // namespace
} // namespace test
} // namespace quillarc
