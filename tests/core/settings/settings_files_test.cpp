/*
 * Drives a settings model against real files in temporary folders and checks both the settings it
 * ends with and the notifications it raised on the way. The usual path is to write files, call a
 * load or a save, then compare item texts and takeEvents(), which also empties the record for the
 * next step. Items go by their position in the fixture's declaration, labels included: 1 and 2 are
 * the letters, 3 the digits, 6 the first check box. The replaced operator new counts allocations
 * of the whole executable, so it must be armed only around the call under test.
 */
#include "core/program/CommandLine.h"
#include "core/text/TextFiles.h"
#include "tests/core/settings/SettingsFixture.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

// Allocation failures on demand: while armed, the allocation that the count reaches fails as
// it would when memory runs out, and every other one succeeds. Unarmed, allocation is plain
// malloc, so the other tests of this executable see no difference.
namespace {

// How many more allocations succeed before one fails; any negative value means unarmed. The
// failing allocation itself moves the count from 0 to -1, so a single arming gives a single
// failure.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> allocationFailed{false};

// The flag is cleared before the count is set, because from that store on the very next allocation
// may be the one that fails and sets the flag.
void armAllocationFailure(long allocationsBefore) {
    allocationFailed = false;
    allocationsBeforeFailure = allocationsBefore;
}

// True when the armed allocation failed.
bool disarmAllocationFailure() {
    // A result of false means that the code under test finished with fewer allocations than the
    // count allowed, which is how a caller stepping through the counts knows it has tried them
    // all.
    allocationsBeforeFailure = -1;
    return allocationFailed;
}

} // namespace

// The replacement allocator hands out malloc's blocks and gives them back with free. GCC sees a
// block of operator new reach free once the two are inlined into one caller, and warns of a
// mismatch that this pair does not have.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    // Each allocation takes one step off the count. Armed with 2, the first two calls move it to 1
    // and 0 and succeed, and the third finds 0, leaves -1 and throws. When the exchange fails,
    // because another thread was faster or for no reason at all as the weak form may, the count is
    // read afresh, so no step is taken twice.
    for (long left = allocationsBeforeFailure.load(); left >= 0; left = allocationsBeforeFailure.load()) {
        if (!allocationsBeforeFailure.compare_exchange_weak(left, left - 1))
            continue;
        // After a successful exchange, left still holds the value from before the step, so 0 here
        // marks the allocation that has to fail.
        if (left == 0) {
            allocationFailed = true;
            throw std::bad_alloc();
        }
        break;
    }
    // malloc may answer a request for 0 bytes with null, which would look like exhausted memory
    // here, while operator new has to return a real block even then. Asking for 1 byte avoids
    // that.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

// Passing through the single-object form counts an array allocation exactly once and lets it fail
// in the same way.
void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

// The sized forms have to be replaced along with the plain ones, since the compiler may call
// either for a block from malloc. The size is not needed, as free finds it by itself.
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

#pragma GCC diagnostic pop

namespace quillarc::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace std::string_literals;

// Runs the test inside a folder of its own and returns to the old working folder after it.
class ScopedWorkingFolder {
public:
    // The old folder is read in the initialiser, before the body changes it; read any later, the
    // destructor would return to the wrong place.
    explicit ScopedWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(previous_); }
    // A copy would switch the folder back a second time, at the end of its own life and perhaps in
    // the middle of a test.
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path previous_;
};

class SettingsFilesTest : public SettingsFixture {
protected:
    // The order of these two members matters: working_ is built from workingFolder_. Both are
    // destroyed before the base fixture's root_, so the process has left the folder by the time
    // root_ goes.
    fs::path workingFolder_ = root_.path() / "working";
    ScopedWorkingFolder working_{workingFolder_};
};

// Each case leaves out the place that won the case before, so the next one in the search order has
// to win. The enumerators serve as index into places and as mark in the file: a file in Settings
// holds the digits 1002, which tells from the loaded text which file was read.
TEST_F(SettingsFilesTest, NamesAreSearchedInTheWorkingFolderThenBothFoldersThenWithTheExtension) {
    enum Place { Working, Program, Settings, ProgramWithExt, SettingsWithExt };
    struct Case {
        std::vector<Place> present;
        std::optional<Place> expected;
    };
    const Case cases[] = {
        {{Working, Program, Settings, ProgramWithExt, SettingsWithExt}, Working},
        {{Program, Settings, ProgramWithExt, SettingsWithExt}, Program},
        {{Settings, ProgramWithExt, SettingsWithExt}, Settings},
        {{ProgramWithExt, SettingsWithExt}, ProgramWithExt},
        {{SettingsWithExt}, SettingsWithExt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Must stay in the order of the Place enumerators, because places[place] picks the file to
        // write.
        const fs::path places[] = {workingFolder_ / "work", programFile("work"), settingsFile("work"),
                                   programFile("work.qks"), settingsFile("work.qks")};
        // Files from the case before would otherwise still be found ahead of the expected one.
        for (const fs::path& place : places)
            fs::remove(place);
        for (const Place place : c.present)
            writeFile(places[place], digitsDocument(std::to_string(1000 + place)));
        // Back to the default digits, so that a load that finds nothing cannot pass with the text
        // of the previous case. The events are dropped because the reset raises some of its own.
        model.ResetSettings();
        takeEvents();

        const bool loaded = model.LoadSettings("work", true);
        SCOPED_TRACE(c.expected ? static_cast<int>(*c.expected) : -1);
        EXPECT_EQ(loaded, c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(model.GetItemText(3, ""), std::to_string(1000 + *c.expected));
            EXPECT_THAT(takeEvents(), ElementsAre("load", "refresh", "info 138"));
        } else {
            // A failed search leaves the defaults alone and raises neither "load" nor "refresh",
            // only the report.
            EXPECT_EQ(model.GetItemText(3, ""), "0123456789");
            EXPECT_THAT(takeEvents(), ElementsAre("error 113"));
        }
    }
}

// The special message depends on the exact name "start.qks". The same name without its extension,
// or with the extension in capitals, gets the general one, although a search for "start" would try
// the extension too.
TEST_F(SettingsFilesTest, AMissingStartFileHasItsOwnMessage) {
    struct Case {
        const char* name;
        const char* event;
    };
    for (const Case& c : {Case{"start.qks", "error 667"}, Case{"start", "error 113"},
                          Case{"start.QKS", "error 113"}, Case{"other.qks", "error 113"}}) {
        EXPECT_FALSE(model.LoadSettings(c.name, true)) << c.name;
        EXPECT_THAT(takeEvents(), ElementsAre(c.event)) << c.name;
        EXPECT_FALSE(model.LoadSettings(c.name, false)) << c.name;
        EXPECT_THAT(takeEvents(), IsEmpty()) << "no report was asked for";
    }
}

// The receiver hears "save" before the report because it adds its own section to the document
// while that is being put together. Reading the file back shows that it landed in the expected
// place with the program's section in it.
TEST_F(SettingsFilesTest, SavingStoresInTheChosenPlaceAndReports) {
    struct Case {
        SettingsLocation location;
        std::string name;
        fs::path expectedFile;
    };
    const Case cases[] = {
        {SettingsLocation::SystemFolder, "start.qks", settingsFile("start.qks")},
        {SettingsLocation::ProgramFolder, "profile.qks", programFile("profile.qks")},
        {SettingsLocation::ExplicitPath, root_.file("elsewhere/mine.qks"),
         root_.path() / "elsewhere" / "mine.qks"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(model.SaveSettings(c.location, c.name, true)) << c.name;
        EXPECT_THAT(takeEvents(), ElementsAre("save", "info 137")) << c.name;
        EXPECT_TRUE(IniDocument::CreateFromFile(pathUtf8(c.expectedFile)).SectionExists("general")) << c.name;
    }
}

TEST_F(SettingsFilesTest, NamesThatWouldLeaveTheirFolderFailLikeAnyOtherStore) {
    struct Case {
        SettingsLocation location;
        const char* name;
    };
    for (const Case& c :
         {Case{SettingsLocation::SystemFolder, "../escape.qks"},
          Case{SettingsLocation::SystemFolder, "sub/escape.qks"},
          Case{SettingsLocation::ProgramFolder, "../escape.qks"}, Case{SettingsLocation::SystemFolder, ""},
          Case{SettingsLocation::ExplicitPath, ""}}) {
        // "save" is raised even for a refused name: the receiver fills the document first, and the
        // name only matters once the file is to be stored. A receiver must therefore not take
        // "save" as a sign of success.
        EXPECT_FALSE(model.SaveSettings(c.location, c.name, true)) << c.name;
        EXPECT_THAT(takeEvents(), ElementsAre("save", "error 112")) << c.name;
    }
    // These are the spots that "../escape.qks" would reach, one level above the settings folder
    // and one level above the program folder.
    EXPECT_FALSE(fs::exists(configHome_ / "Tevrano" / "escape.qks"));
    EXPECT_FALSE(fs::exists(root_.path() / "escape.qks"));

    // A directory where the file should go cannot be written over.
    fs::create_directories(root_.path() / "taken.qks");
    // An explicit path may point anywhere, so here it is the file system and not a check of the
    // name that makes the save fail.
    EXPECT_FALSE(model.SaveSettings(SettingsLocation::ExplicitPath, root_.file("taken.qks"), true));
    EXPECT_THAT(takeEvents(), ElementsAre("save", "error 112"));

    // Outside the working folder, so only the refused folder look-ups are left.
    writeFile(configHome_ / "Tevrano" / "secret.qks", digitsDocument("666"));
    // Joined to the settings folder, this name would lead to the file just written, and the digits
    // would become 666. Unchanged defaults show that the look-up was refused and not merely
    // unsuccessful.
    EXPECT_FALSE(model.LoadSettings("../secret.qks", true));
    EXPECT_THAT(takeEvents(), ElementsAre("error 113"));
    EXPECT_EQ(model.GetItemText(3, ""), "0123456789");
}

// Every file changes only the keys it holds, so later files lie over earlier ones. The digits go
// from 111 to 222 to 333, while the capitals stay from the start file and the small letters from
// first.qks. The extension counts in any case, so second.QKS loads; the option and the .txt file
// are passed over, which leaves three loads.
TEST_F(SettingsFilesTest, CommandLineSettingsFilesLoadInOrderAfterTheStartFile) {
    writeFile(settingsFile("start.qks"), "[general]\ndigits=111\nletters_uppercase=START\n");
    writeFile(root_.path() / "first.qks", "[general]\ndigits=222\nletters_lowercase=first\n");
    writeFile(root_.path() / "ignored.txt", "[general]\ndigits=999\n");
    writeFile(root_.path() / "second.QKS", "[general]\ndigits=333\n");
    model.CommandLine = {"-tray", root_.file("first.qks"), root_.file("ignored.txt"),
                         root_.file("second.QKS")};

    EXPECT_TRUE(model.LoadStartSettings());
    EXPECT_EQ(model.GetItemText(3, ""), "333");
    EXPECT_EQ(model.GetItemText(2, ""), "first");
    EXPECT_EQ(model.GetItemText(1, ""), "START");
    EXPECT_EQ(std::count(notify.events.begin(), notify.events.end(), "load"), 3);

    model.CommandLine.push_back(root_.file("missing.qks"));
    EXPECT_FALSE(model.LoadStartSettings()) << "the last file decides the result";
}

// The start already loads the files named on the command line, and sortCommandLine has to use
// those results. A second load would raise its notifications again and could undo changes made
// since the start.
TEST_F(SettingsFilesTest, SortingTheCommandLineTakesTheStartLoadsInsteadOfLoadingAgain) {
    writeFile(root_.path() / "first.qks", "[general]\ndigits=222\n");
    writeFile(root_.path() / "second.qks", "[general]\ndigits=333\n");
    model.CommandLine = {root_.file("first.qks"), root_.file("missing.qks"), root_.file("second.qks"),
                         root_.file("first.qks")};
    model.LoadStartSettings();
    const auto loads = [this] { return std::count(notify.events.begin(), notify.events.end(), "load"); };
    // first.qks counts twice because it is named twice, and the missing file never gets as far as
    // a "load" event.
    EXPECT_EQ(loads(), 3);

    SortedCommandLine sorted = sortCommandLine(model.CommandLine, model);
    EXPECT_EQ(loads(), 3) << "each file was loaded once, at the start";
    EXPECT_THAT(sorted.settingsFilesNotLoaded, ElementsAre(root_.file("missing.qks")));
    // The repeated first.qks comes last and lies over the 333 of second.qks, so a repeated name
    // must not be dropped as a duplicate.
    EXPECT_EQ(model.GetItemText(3, ""), "222");

    // A later command line (one handed over by another start) loads its files itself.
    writeFile(root_.path() / "first.qks", "[general]\ndigits=444\n");
    // The name is one that was loaded at the start, yet the file is read again: the start results
    // serve one sorting only. The new digits 444 could not appear otherwise.
    sorted = sortCommandLine({root_.file("first.qks")}, model);
    EXPECT_EQ(loads(), 4);
    EXPECT_EQ(model.GetItemText(3, ""), "444");
}

TEST_F(SettingsFilesTest, BatchModeSkipsTheStartFileAndSavesNothingOnClose) {
    writeFile(programFile("start.qks"), "[general]\nletters_uppercase=START\n[settings]\nautosave=1\n");
    writeFile(root_.path() / "job.qks", digitsDocument("222"));
    model.BatchMode = true;
    model.CommandLine = {root_.file("job.qks")};

    EXPECT_TRUE(model.LoadStartSettings());
    EXPECT_EQ(model.GetItemText(3, ""), "222");
    EXPECT_EQ(model.GetItemText(1, ""), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

    model.CommandLine.clear();
    EXPECT_TRUE(model.LoadStartSettings()) << "nothing to read is no failure in batch mode";

    // The start file with its autosave key was skipped, so the flag is set by hand. Batch mode has
    // to win over it, and neither a new file may appear nor the existing one change.
    model.setAutoSaveOnExit(true);
    model.SaveSettingsOnClose();
    EXPECT_FALSE(fs::exists(settingsFile("start.qks")));
    EXPECT_EQ(readFile(programFile("start.qks")),
              "[general]\nletters_uppercase=START\n[settings]\nautosave=1\n");
}

// The folder flag has no effect by itself: without autosave nothing is written in either place.
// With it, the file goes to exactly one of the two folders.
TEST_F(SettingsFilesTest, ClosingSavesTheStartFileOnlyWhenAskedToAndWhereTheFlagSays) {
    struct Case {
        bool autoSave;
        bool appDir;
        bool inProgramFolder;
        bool inSettingsFolder;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{false, true, false, false},
                          Case{true, false, false, true}, Case{true, true, true, false}}) {
        fs::remove(programFile("start.qks"));
        fs::remove(settingsFile("start.qks"));
        model.setAutoSaveOnExit(c.autoSave);
        model.setSaveToAppDir(c.appDir);
        // Changing a flag raises an event of its own, which is dropped here so that only those of
        // the close are counted.
        takeEvents();
        model.SaveSettingsOnClose();
        EXPECT_EQ(fs::exists(programFile("start.qks")), c.inProgramFolder) << c.autoSave << c.appDir;
        EXPECT_EQ(fs::exists(settingsFile("start.qks")), c.inSettingsFolder) << c.autoSave << c.appDir;
        EXPECT_EQ(std::count(notify.events.begin(), notify.events.end(), "info 137"), 0) << "never reported";
    }
}

// Left out are the exact start file name, other extensions, names with nothing before ".qks",
// subfolders and their contents, and a folder that merely bears the extension. File lists are
// sorted by bytes, capitals first, so "Work" comes before "alpha"; profile names are sorted
// without regard to case, and capitals come first only between names that are otherwise equal.
TEST_F(SettingsFilesTest, ProfilesComeFromBothFoldersWithoutTheStartFile) {
    for (const char* name : {"Work.qks", "alpha.qks", "start.qks", "Start.qks", "notes.txt", "qks", ".qks"})
        writeFile(settingsFile(name), digitsDocument("1"));
    writeFile(settingsFile("nested/inner.qks"), digitsDocument("1"));
    fs::create_directories(settingsFile("folder.qks"));
    for (const char* name : {"work.qks", "Beta.qks", "start.qks", "ALPHA.qks"})
        writeFile(programFile(name), digitsDocument("2"));

    EXPECT_THAT(model.GetSettingsFiles(true, false),
                ElementsAre(pathUtf8(programFile("ALPHA.qks")), pathUtf8(programFile("Beta.qks")),
                            pathUtf8(programFile("work.qks"))));
    EXPECT_THAT(model.GetSettingsFiles(false, true),
                ElementsAre(pathUtf8(settingsFile("Start.qks")), pathUtf8(settingsFile("Work.qks")),
                            pathUtf8(settingsFile("alpha.qks"))));
    EXPECT_THAT(model.GetSettingsFiles(false, false), IsEmpty());

    const std::vector<std::string> names = model.GetProfileNames();
#ifndef _WIN32
    // Each of these is a file of its own here, reached by its own name; only the exact start
    // file name is left out.
    EXPECT_THAT(names, ElementsAre("ALPHA", "alpha", "Beta", "Start", "Work", "work"));
#else
    ASSERT_EQ(names.size(), 4u);
    // The inner function takes unsigned char because tolower is not defined for the negative
    // values that a plain char can hold.
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::vector<std::string> lowered;
    std::transform(names.begin(), names.end(), std::back_inserter(lowered), lower);
    EXPECT_THAT(lowered, ElementsAre("alpha", "beta", "start", "work"));
    EXPECT_EQ(names[2], "Start") << "only the exact start file name is left out";
#endif
}

// Both places to look in are taken away, and listing must treat that as having no profiles instead
// of throwing when a folder cannot be opened.
TEST_F(SettingsFilesTest, ProfilesWithoutAnyFolderAreAnEmptyList) {
    model.ProgName.clear();
    fs::remove_all(programFolder_);
    EXPECT_THAT(model.GetProfileNames(), IsEmpty());
}

#ifndef _WIN32
// Every name the file system takes can be a profile, up to the last byte: saving leaves no
// temporary file behind, the profile is listed and loads again. One byte more fails as any
// other refused save does.
TEST_F(SettingsFilesTest, ProfileNamesUpToTheSystemsLimitSaveAndLoad) {
    // pathconf gives -1 when it fails or knows no limit. The assertion stops the test then, before
    // the subtractions below could wrap around to a huge length.
    const long limit = ::pathconf(root_.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    const auto longest = static_cast<std::size_t>(limit) - 4; // without ".qks"
    std::string accented;
    // The limit counts bytes, not characters. With a limit of 255 the longest name is 251 bytes:
    // 125 two-byte letters make 250, and the resize adds one x to reach the limit without cutting
    // a letter in half.
    while (accented.size() + 2 <= longest)
        accented += "\xC3\xA9";
    accented.resize(longest, 'x');
    struct Case {
        SettingsLocation location;
        std::string name;
    };
    const Case cases[] = {
        {SettingsLocation::SystemFolder, std::string(longest - 9, 'a')},
        {SettingsLocation::SystemFolder, std::string(longest, 'b')},
        {SettingsLocation::ProgramFolder, std::string(longest, 'c')},
        {SettingsLocation::SystemFolder, accented},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        // Digits of its own for each case, from 100 to 103, so that loading the file of another
        // case would be noticed.
        const std::string digits = std::to_string(100 + number++);
        model.ChangeTextItem(3, digits);
        takeEvents();
        EXPECT_TRUE(model.SaveSettings(c.location, c.name + ".qks", true));
        EXPECT_THAT(takeEvents(), ElementsAre("save", "info 137"));
        EXPECT_THAT(model.GetProfileNames(), testing::Contains(c.name));

        model.ResetSettings();
        EXPECT_TRUE(model.LoadSettings(c.name + ".qks", true));
        EXPECT_EQ(model.GetItemText(3, ""), digits);
    }
    const auto count = [](const fs::path& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    // Three cases save in the settings folder and one in the program folder, so any higher count
    // would be a temporary file left behind.
    EXPECT_EQ(count(settingsFile("")), 3);
    EXPECT_EQ(count(programFolder_), 1);

    takeEvents();
    // One byte over the limit once the extension is added. The unchanged count below shows that
    // the refused save leaves no partial file either.
    EXPECT_FALSE(
        model.SaveSettings(SettingsLocation::SystemFolder, std::string(longest + 1, 'd') + ".qks", true));
    EXPECT_THAT(takeEvents(), ElementsAre("save", "error 112"));
    EXPECT_EQ(count(settingsFile("")), 3);
}

// On Linux a file name is bytes in any encoding, but a profile's name travels through the
// dialog and the menu as Unicode text; a name that is not UTF-8 could never be loaded by it
// and is not listed. Every name that is listed loads.
TEST_F(SettingsFilesTest, OnlyProfilesThatCanBeLoadedByTheirNameAreListed) {
    // The paths are built from the raw bytes instead of through settingsFile(name), which expects
    // UTF-8 text. Only the last two of these names are valid UTF-8.
    for (const char* name :
         {"caf\xE9.qks", "\xED\xA0\x80.qks", "\xC0\xAF.qks", "caf\xC3\xA9.qks", "plain.qks"})
        writeFile(settingsFile("") / fs::path(name), digitsDocument("1"));
    writeFile(programFolder_ / fs::path("\xFF\xFE.qks"), digitsDocument("2"));

    const std::vector<std::string> names = model.GetProfileNames();
    EXPECT_THAT(names, ElementsAre("caf\xC3\xA9", "plain"));
    // The list of files applies the same filter as the list of names, so the two cannot disagree
    // about which profiles exist.
    EXPECT_EQ(model.GetSettingsFiles(true, true).size(), 2u);
    for (const std::string& name : names)
        EXPECT_TRUE(model.LoadSettings(name + ".qks", false)) << name;
}

// Where the file system tells upper from lower case, names that differ only in case are
// different profiles, each listed and each loading its own file. A name in both folders is
// one profile, loaded from the program folder.
TEST_F(SettingsFilesTest, ProfilesThatDifferOnlyInCaseAreListedEach) {
    writeFile(settingsFile("Case.qks"), digitsDocument("1"));
    writeFile(settingsFile("case.qks"), digitsDocument("2"));
    writeFile(programFile("Twin.qks"), digitsDocument("3"));
    writeFile(settingsFile("twin.qks"), digitsDocument("4"));
    writeFile(programFile("same.qks"), digitsDocument("5"));
    writeFile(settingsFile("same.qks"), digitsDocument("6"));

    const std::vector<std::string> names = model.GetProfileNames();
    ASSERT_THAT(names, ElementsAre("Case", "case", "same", "Twin", "twin"));
    // In the order of the names above. "same" gives 5 and not 6, because the program folder is
    // searched before the settings folder, while "Twin" and "twin" each reach their own file.
    const char* expectedDigits[] = {"1", "2", "5", "3", "4"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(model.LoadSettings(names[i] + ".qks", false)) << names[i];
        EXPECT_EQ(model.GetItemText(3, ""), expectedDigits[i]) << names[i];
    }
}
#endif

// Deletion takes the whole settings folder with its subfolders but leaves the program folder
// alone. The "profiles" event is raised on success even when no report is wanted, since lists of
// profiles have to be rebuilt.
TEST_F(SettingsFilesTest, DeletingTheSettingsFolderReportsAndAnnouncesTheProfiles) {
    EXPECT_TRUE(model.DeleteStoredSettings(true)) << "a missing folder is already deleted";
    EXPECT_THAT(takeEvents(), ElementsAre("info 134", "profiles"));

    writeFile(settingsFile("start.qks"), digitsDocument("1"));
    writeFile(settingsFile("old/profile.qks"), digitsDocument("1"));
    writeFile(programFile("kept.qks"), digitsDocument("1"));
    EXPECT_TRUE(model.DeleteStoredSettings(false));
    EXPECT_THAT(takeEvents(), ElementsAre("profiles"));
    EXPECT_FALSE(fs::exists(settingsFile("")));
    EXPECT_TRUE(fs::exists(programFile("kept.qks")));
    EXPECT_THAT(model.GetProfileNames(), ElementsAre("kept"));

    // With this name the settings folder would resolve to the configuration folder itself, and
    // deleting it would take the files of other programs along. The refusal raises only the error,
    // not "profiles".
    model.ProgName = "..";
    EXPECT_FALSE(model.DeleteStoredSettings(true));
    EXPECT_THAT(takeEvents(), ElementsAre("error 135"));
    EXPECT_TRUE(fs::exists(configHome_ / "Tevrano")) << "a refused name deletes nothing";
}

TEST_F(SettingsFilesTest, DamagedFilesLoadWhatTheyCanWithoutFailing) {
    // The s suffix keeps the zero bytes inside the samples; as plain character pointers they would
    // end at the first one. Whether these files count as loaded is left open here, only that
    // nothing is thrown.
    const std::string samples[] = {
        "\0\1\2\3\xff\xfe\x80\x81"s,
        "\xff\xfe[\0g\0"s,
        "\xef\xbb\xbf[general\ndigits\n=\n[]\n\xc3(\xa0\xa1"s,
        std::string(70000, '['),
        "[general]\r\ndigits=\xe2\x82"s,
    };
    for (const std::string& bytes : samples) {
        writeFile(settingsFile("start.qks"), bytes);
        EXPECT_NO_THROW(model.LoadSettings("start.qks", true));
        EXPECT_NO_THROW(model.LoadStartSettings());
        takeEvents();
    }

    writeFile(settingsFile("start.qks"), "\x01\x02junk\n[general]\ndigits=777\nno key here\n["s);
    EXPECT_TRUE(model.LoadSettings("start.qks", false));
    EXPECT_EQ(model.GetItemText(3, ""), "777");
    // An item keeps a number next to its text, and a load has to renew both.
    EXPECT_EQ(model.items()[3].value, 777);
}

// A settings file is a file in which the program finds at least one of its own keys. Unicode
// files with a byte-order mark are read in their form; junk, an empty file and files of other
// programs are not settings, which the caller learns (the batch run ends with its message,
// the dialog shows its failure message), and nothing changes.
TEST_F(SettingsFilesTest, AFileLoadsWhenTheProgramFindsOneOfItsKeysInIt) {
    // Makes [password] known as a section that the receiver reads, although the model has no item
    // for it. The last case relies on this.
    model.DeclareOwnerSection("password");
    const std::string general = "[general]\r\ndigits=777\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        const char* digits;
    };
    const Case cases[] = {
        {"utf-8", general, true, "777"},
        {"utf-8 with mark", encodeText(general, kCpUtf8, true), true, "777"},
        {"utf-16 le with mark", encodeText(general, kCpUtf16LE, true), true, "777"},
        {"utf-16 be with mark", encodeText(general, kCpUtf16BE, true), true, "777"},
        {"utf-32 le with mark", encodeText(general, kCpUtf32LE, true), true, "777"},
        {"utf-32 be with mark", encodeText(general, kCpUtf32BE, true), true, "777"},
        {"utf-16 without mark", encodeText(general, kCpUtf16LE, false), false, nullptr},
        {"binary junk",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x10"s,
         false, nullptr},
        {"empty", "", false, nullptr},
        {"only comments and an empty header", "# settings\r\n[general]\r\n", false, nullptr},
        {"only foreign sections", "[colors]\r\ndigits=777\r\n[window]\r\ntop=1\r\n", false, nullptr},
        {"only foreign keys in the program's section", "[general]\r\ncolor=red\r\n", false, nullptr},
        {"one storage flag", "[settings]\r\nautosave=0\r\n", true, nullptr},
        {"one flag of the older layout", "[savesetting]\r\nlocation=0\r\n", true, nullptr},
        {"one text-file key, with that tab off", "[textfiles]\r\nbom=0\r\n", true, nullptr},
        {"a section that a receiver reads", "[password]\r\nlength=9\r\n", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, the digits 777 of one case would still be there in the next and hide
        // a load that did nothing.
        model.ResetSettings();
        takeEvents();
        const std::string file = root_.file("candidate.qks");
        writeFile(file, c.bytes);
        EXPECT_EQ(model.LoadSettings(file, true), c.loads);
        if (c.loads) {
            EXPECT_THAT(takeEvents(), ElementsAre("load", "refresh", "info 138"));
        } else {
            EXPECT_THAT(takeEvents(), ElementsAre("error 113"));
        }
        // Null stands for the default digits, which covers two kinds of case: files that are
        // refused and files that load but hold no digits key.
        EXPECT_EQ(model.GetItemText(3, ""), c.digits ? c.digits : "0123456789");
    }
}

// Whatever the program saves, in any configuration of its tabs and receivers, it loads again.
TEST_F(SettingsFilesTest, EveryFileTheProgramSavesLoadsAgain) {
    for (const bool saveTab : {true, false}) {
        for (const bool withItems : {true, false}) {
            RecordingNotifications receiver;
            // The fixture's model already has its items declared, so each round builds a fresh one
            // to be able to go without them.
            SettingsModel saving(receiver);
            saving.ProgName = "Quillarc";
            saving.TabSaveSettings = saveTab;
            // The recording receiver writes a key into this section at every save. Even a model
            // without items therefore stores one key that it can recognise when it loads the file.
            saving.DeclareOwnerSection("password");
            if (withItems)
                saving.AddCheckBox(saving.AddTab(14, "general"), 765, false, "option", true, false, 0);
            const std::string file = root_.file("saved.qks");
            ASSERT_TRUE(saving.SaveSettings(SettingsLocation::ExplicitPath, file, false));
            EXPECT_TRUE(saving.LoadSettings(file, false)) << saveTab << withItems << readFile(file);
        }
    }
}

// A receiver that runs out of memory while it takes over the loaded values (a huge character
// set, say) makes the file unusable; the settings are those from before the load.
TEST_F(SettingsFilesTest, AFailingReceiverLeavesTheSettingsAsTheyWere) {
    struct FailingReceiver : RecordingNotifications {
        void loadSettings(const IniDocument& document) override {
            // The event is recorded before the throw, so the list below shows at which point of
            // the load the failure came.
            RecordingNotifications::loadSettings(document);
            throw std::bad_alloc();
        }
    } receiver;
    SettingsModel loading(receiver);
    loading.ProgName = "Quillarc";
    loading.setSaveWindowSize(false);
    const int tab = loading.AddTab(14, "general");
    loading.AddCustomInput(tab, 311, false, "digits", "0123456789", false, 0, -1);
    loading.AddCheckBox(tab, 765, false, "atleastoneofeachcharacterclass", true, false, 0);
    const std::string file = root_.file("huge.qks");
    // The file changes a text, a check box and a storage flag, so that each kind of value has
    // something to be put back.
    writeFile(file, "[general]\r\ndigits=" + std::string(1000, '7') +
                        "\r\natleastoneofeachcharacterclass=0\r\n[settings]\r\nautosave=1\r\n");
    receiver.events.clear();

    bool loaded = true;
    EXPECT_NO_THROW(loaded = loading.LoadSettings(file, true));
    EXPECT_FALSE(loaded);
    // The first "saveSettingsChange" comes from autosave=1 taking effect, then the receiver
    // throws, and the second comes from the flag being put back. There is no "refresh", because
    // that belongs to a finished load.
    EXPECT_THAT(receiver.events, ElementsAre("saveSettingsChange", "load", "saveSettingsChange", "error 113"))
        << "the flag goes back and is announced again";
    // This model has no labels, so the digits are item 0 and the check box is item 1.
    EXPECT_EQ(loading.GetItemText(0, ""), "0123456789");
    EXPECT_EQ(loading.items()[0].value, 123456789);
    EXPECT_TRUE(loading.GetItemChecked(1, false));
    EXPECT_FALSE(loading.AutoSaveOnExit());
}

// Memory can run out at any allocation of a load. Each one is made to fail in turn: the load
// never throws, and it either takes the whole file or leaves every setting as it was.
TEST_F(SettingsFilesTest, RunningOutOfMemoryAnywhereInALoadLoadsAllOrNothing) {
    writeFile(settingsFile("start.qks"), "[general]\r\ndigits=777\r\natleastoneofeachcharacterclass=0\r\n"
                                         "[settings]\r\nautosave=1\r\n[password]\r\nlength=9\r\n");
    bool ranThrough = false;
    // Round 0 fails the first allocation, round 1 the second, and so on. The loop ends with the
    // first round in which the load finishes without reaching the armed allocation, so it adapts
    // to however many allocations a load makes.
    for (long allocationsBefore = 0; !ranThrough; ++allocationsBefore) {
        SCOPED_TRACE(allocationsBefore);
        model.ResetSettings();
        model.setAutoSaveOnExit(false);
        takeEvents();

        bool loaded = false;
        // The outcome is only noted here and checked after disarming, because the test macros may
        // allocate memory themselves and would use up the count or meet the failure.
        bool threw = false;
        armAllocationFailure(allocationsBefore);
        try {
            loaded = model.LoadSettings("start.qks", true);
        } catch (...) {
            threw = true;
        }
        ranThrough = !disarmAllocationFailure();
        ASSERT_FALSE(threw);
        if (ranThrough) {
            EXPECT_TRUE(loaded) << "without a failure the file loads";
        }
        // The expected values follow the returned result and not whether an allocation failed,
        // since a load may get over a failure and still succeed. What must not happen is a mixture
        // of old and new values.
        EXPECT_EQ(model.GetItemText(3, ""), loaded ? "777" : "0123456789");
        EXPECT_EQ(model.items()[3].value, loaded ? 777 : 123456789);
        EXPECT_EQ(model.GetItemChecked(6, true), !loaded);
        EXPECT_EQ(model.AutoSaveOnExit(), loaded);
        // Stops at the first count that goes wrong, as the following rounds would mostly repeat
        // the same message.
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace quillarc::test
