/*
 * Checks where the settings model looks for its files, where it stores them and what it reports
 * while doing so. Tests put small INI files into the program folder, the settings folder or a
 * working folder, call the model, then compare item texts and the files on disk. Notifications
 * collect in one shared list that takeEvents hands over and empties, so a test must drain it
 * before the action whose events it wants to compare. The cases cover look-up order, start file,
 * command line, batch mode, saving on close, profile lists, deletion and damaged input.
 */
#include "SettingsFixture.h"

#include <algorithm>
#include <cctype>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace quillarc::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace std::string_literals;

// Runs the test inside a folder of its own and returns to the old working folder after it.
class ScopedWorkingFolder {
public:
    // The old folder is stored in the initialiser, before the body changes it. The new one must be
    // created first, because switching to a folder that does not exist throws.
    explicit ScopedWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(previous_); }
    // A copy would switch the folder back a second time, at whatever moment it happened to be
    // destroyed.
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path previous_;
};

class SettingsFilesTest : public SettingsFixture {
protected:
    fs::path workingFolder_ = root_.path() / "working";
    // Must stay declared after workingFolder_, which it reads during construction. Members are
    // destroyed before the base class, so the process has left this folder by the time the fixture
    // and its root_ go away.
    ScopedWorkingFolder working_{workingFolder_};
};

TEST_F(SettingsFilesTest, NamesAreSearchedInTheWorkingFolderThenBothFoldersThenWithTheExtension) {
    // The order is the expected search order and also the index into places below, so the two
    // lists have to change together.
    enum Place { Working, Program, Settings, ProgramWithExt, SettingsWithExt };
    struct Case {
        std::vector<Place> present;
        std::optional<Place> expected;
    };
    // Each case drops the place found by the case before it, so the next one in the search order
    // has to win, until nothing is left and the load fails.
    const Case cases[] = {
        {{Working, Program, Settings, ProgramWithExt, SettingsWithExt}, Working},
        {{Program, Settings, ProgramWithExt, SettingsWithExt}, Program},
        {{Settings, ProgramWithExt, SettingsWithExt}, Settings},
        {{ProgramWithExt, SettingsWithExt}, ProgramWithExt},
        {{SettingsWithExt}, SettingsWithExt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const fs::path places[] = {workingFolder_ / "work", programFile("work"), settingsFile("work"),
                                   programFile("work.qks"), settingsFile("work.qks")};
        for (const fs::path& place : places)
            fs::remove(place);
        // Every file carries its own number, 1000 plus its place. With only the two extended names
        // present, for example, the program folder wins and item 3 must read 1003.
        for (const Place place : c.present)
            writeFile(places[place], digitsDocument(std::to_string(1000 + place)));
        // Puts the default digits back so that a value from the previous case cannot pass for a
        // successful load; the events caused by the reset are then thrown away.
        model.ResetSettings();
        takeEvents();

        const bool loaded = model.LoadSettings("work", true);
        SCOPED_TRACE(c.expected ? static_cast<int>(*c.expected) : -1);
        EXPECT_EQ(loaded, c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(model.GetItemText(3, ""), std::to_string(1000 + *c.expected));
            EXPECT_THAT(takeEvents(), ElementsAre("load", "refresh", "info 138"));
        } else {
            // A failed look-up leaves the defaults in place and produces a single error, with
            // neither a load nor a refresh event.
            EXPECT_EQ(model.GetItemText(3, ""), "0123456789");
            EXPECT_THAT(takeEvents(), ElementsAre("error 113"));
        }
    }
}

TEST_F(SettingsFilesTest, AMissingStartFileHasItsOwnMessage) {
    struct Case {
        const char* name;
        const char* event;
    };
    // Only the exact spelling start.qks gets message 667. The name without its extension or with
    // capital letters counts as any other missing file and gives 113.
    for (const Case& c : {Case{"start.qks", "error 667"}, Case{"start", "error 113"},
                          Case{"start.QKS", "error 113"}, Case{"other.qks", "error 113"}}) {
        EXPECT_FALSE(model.LoadSettings(c.name, true)) << c.name;
        EXPECT_THAT(takeEvents(), ElementsAre(c.event)) << c.name;
        // The second argument only controls reporting: the result is still false, but nothing is
        // added to the event list.
        EXPECT_FALSE(model.LoadSettings(c.name, false)) << c.name;
        EXPECT_THAT(takeEvents(), IsEmpty()) << "no report was asked for";
    }
}

TEST_F(SettingsFilesTest, SavingStoresInTheChosenPlaceAndReports) {
    struct Case {
        SettingsLocation location;
        std::string name;
        fs::path expectedFile;
    };
    // The two folder locations combine their folder with a plain file name, while ExplicitPath
    // takes the name as the full path. Nothing in this test creates the folder "elsewhere", which
    // the last case stores into.
    const Case cases[] = {
        {SettingsLocation::SystemFolder, "start.qks", settingsFile("start.qks")},
        {SettingsLocation::ProgramFolder, "profile.qks", programFile("profile.qks")},
        {SettingsLocation::ExplicitPath, root_.file("elsewhere/mine.qks"),
         root_.path() / "elsewhere" / "mine.qks"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(model.SaveSettings(c.location, c.name, true)) << c.name;
        EXPECT_THAT(takeEvents(), ElementsAre("save", "info 137")) << c.name;
        // Parses the stored file again, so an empty or misplaced file does not pass just because
        // the save returned true.
        EXPECT_TRUE(TDocINI::CreateFromFile(pathUtf8(c.expectedFile)).SectionExists("general")) << c.name;
    }
}

TEST_F(SettingsFilesTest, NamesThatWouldLeaveTheirFolderFailLikeAnyOtherStore) {
    struct Case {
        SettingsLocation location;
        const char* name;
    };
    // For the folder locations a name must stay a single file name: going up, naming a subfolder
    // and an empty name all fail. An explicit path may lead anywhere but may not be empty.
    for (const Case& c :
         {Case{SettingsLocation::SystemFolder, "../escape.qks"},
          Case{SettingsLocation::SystemFolder, "sub/escape.qks"},
          Case{SettingsLocation::ProgramFolder, "../escape.qks"}, Case{SettingsLocation::SystemFolder, ""},
          Case{SettingsLocation::ExplicitPath, ""}}) {
        EXPECT_FALSE(model.SaveSettings(c.location, c.name, true)) << c.name;
        // The save event comes even for a refused name, followed by the same error 112 as a store
        // that fails on disk.
        EXPECT_THAT(takeEvents(), ElementsAre("save", "error 112")) << c.name;
    }
    EXPECT_FALSE(fs::exists(configHome_ / "Tevrano" / "escape.qks"));
    EXPECT_FALSE(fs::exists(root_.path() / "escape.qks"));

    // A directory where the file should go cannot be written over.
    fs::create_directories(root_.path() / "taken.qks");
    EXPECT_FALSE(model.SaveSettings(SettingsLocation::ExplicitPath, root_.file("taken.qks"), true));
    EXPECT_THAT(takeEvents(), ElementsAre("save", "error 112"));

    // Outside the working folder, so only the refused folder look-ups are left.
    writeFile(configHome_ / "Tevrano" / "secret.qks", digitsDocument("666"));
    EXPECT_FALSE(model.LoadSettings("../secret.qks", true));
    EXPECT_THAT(takeEvents(), ElementsAre("error 113"));
    // The file next to the settings folder holds 666, so the default digits show that it was not
    // reached through the name with two dots.
    EXPECT_EQ(model.GetItemText(3, ""), "0123456789");
}

TEST_F(SettingsFilesTest, CommandLineSettingsFilesLoadInOrderAfterTheStartFile) {
    // The files set different keys on purpose. Each later file overrides only what it contains:
    // digits go from 111 to 222 to 333, while the upper-case letters stay from the start file and
    // the lower-case ones from first.qks.
    writeFile(settingsFile("start.qks"), "[general]\ndigits=111\nletters_uppercase=START\n");
    writeFile(root_.path() / "first.qks", "[general]\ndigits=222\nletters_lowercase=first\n");
    writeFile(root_.path() / "ignored.txt", "[general]\ndigits=999\n");
    writeFile(root_.path() / "second.QKS", "[general]\ndigits=333\n");
    // The switch and the text file are passed over without an error. The extension is matched
    // regardless of case here, which is why second.QKS is loaded.
    model.CommandLine = {"-tray", root_.file("first.qks"), root_.file("ignored.txt"),
                         root_.file("second.QKS")};

    EXPECT_TRUE(model.LoadStartSettings());
    EXPECT_EQ(model.GetItemText(3, ""), "333");
    EXPECT_EQ(model.GetItemText(2, ""), "first");
    EXPECT_EQ(model.GetItemText(1, ""), "START");
    // Three loads are the start file, first.qks and second.QKS; a fourth would mean that
    // ignored.txt was read as well.
    EXPECT_EQ(std::count(notify.events.begin(), notify.events.end(), "load"), 3);

    model.CommandLine.push_back(root_.file("missing.qks"));
    EXPECT_FALSE(model.LoadStartSettings()) << "the last file decides the result";
}

TEST_F(SettingsFilesTest, BatchModeSkipsTheStartFileAndSavesNothingOnClose) {
    // Places a start file where the normal look-up would find it, with a letter set that differs
    // from the default, so that reading it in batch mode would show in item 1.
    writeFile(programFile("start.qks"), "[general]\nletters_uppercase=START\n[settings]\nautosave=1\n");
    writeFile(root_.path() / "job.qks", digitsDocument("222"));
    model.BatchMode = true;
    model.CommandLine = {root_.file("job.qks")};

    EXPECT_TRUE(model.LoadStartSettings());
    EXPECT_EQ(model.GetItemText(3, ""), "222");
    EXPECT_EQ(model.GetItemText(1, ""), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

    model.CommandLine.clear();
    EXPECT_TRUE(model.LoadStartSettings()) << "nothing to read is no failure in batch mode";

    // Turns saving on explicitly, so that batch mode is the only thing left that can prevent it.
    model.setAutoSaveOnExit(true);
    model.SaveSettingsOnClose();
    EXPECT_FALSE(fs::exists(settingsFile("start.qks")));
    // Compares the whole content, since a save into the program folder would have rewritten this
    // file rather than created a new one.
    EXPECT_EQ(readFile(programFile("start.qks")),
              "[general]\nletters_uppercase=START\n[settings]\nautosave=1\n");
}

TEST_F(SettingsFilesTest, ClosingSavesTheStartFileOnlyWhenAskedToAndWhereTheFlagSays) {
    struct Case {
        bool autoSave;
        bool appDir;
        bool inProgramFolder;
        bool inSettingsFolder;
    };
    // Without autosave the folder flag has no effect and no file appears. With it, the flag picks
    // exactly one of the two folders.
    for (const Case& c : {Case{false, false, false, false}, Case{false, true, false, false},
                          Case{true, false, false, true}, Case{true, true, true, false}}) {
        // Both files are removed first, as one stored by an earlier case would otherwise count as
        // saved in this one.
        fs::remove(programFile("start.qks"));
        fs::remove(settingsFile("start.qks"));
        model.setAutoSaveOnExit(c.autoSave);
        model.setSaveToAppDir(c.appDir);
        takeEvents();
        model.SaveSettingsOnClose();
        EXPECT_EQ(fs::exists(programFile("start.qks")), c.inProgramFolder) << c.autoSave << c.appDir;
        EXPECT_EQ(fs::exists(settingsFile("start.qks")), c.inSettingsFolder) << c.autoSave << c.appDir;
        EXPECT_EQ(std::count(notify.events.begin(), notify.events.end(), "info 137"), 0) << "never reported";
    }
}

TEST_F(SettingsFilesTest, ProfilesComeFromBothFoldersWithoutTheStartFile) {
    // Names that must not be listed are mixed in: another extension, a name without a dot and one
    // that is nothing but the extension. Having start.qks and Start.qks side by side needs a file
    // system that tells upper and lower case apart.
    for (const char* name : {"Work.qks", "alpha.qks", "start.qks", "Start.qks", "notes.txt", "qks", ".qks"})
        writeFile(settingsFile(name), digitsDocument("1"));
    writeFile(settingsFile("nested/inner.qks"), digitsDocument("1"));
    // A folder whose name ends in the extension is not a settings file, and files in subfolders
    // such as nested are not searched for.
    fs::create_directories(settingsFile("folder.qks"));
    for (const char* name : {"work.qks", "Beta.qks", "start.qks", "ALPHA.qks"})
        writeFile(programFile(name), digitsDocument("2"));

    // Plain character order puts capitals before small letters, so ALPHA and Beta come before
    // work.
    EXPECT_THAT(model.GetSettingsFiles(true, false),
                ElementsAre(pathUtf8(programFile("ALPHA.qks")), pathUtf8(programFile("Beta.qks")),
                            pathUtf8(programFile("work.qks"))));
    EXPECT_THAT(model.GetSettingsFiles(false, true),
                ElementsAre(pathUtf8(settingsFile("Start.qks")), pathUtf8(settingsFile("Work.qks")),
                            pathUtf8(settingsFile("alpha.qks"))));
    EXPECT_THAT(model.GetSettingsFiles(false, false), IsEmpty());

    const std::vector<std::string> names = model.GetProfileNames();
    // Names that differ only in case are merged across the two folders: Start, Work and alpha
    // together with ALPHA, Beta and work give four. ASSERT stops the test here because names[2] is
    // read below.
    ASSERT_EQ(names.size(), 4u);
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::vector<std::string> lowered;
    std::transform(names.begin(), names.end(), std::back_inserter(lowered), lower);
    // Compares in lower case because the test leaves open which spelling of a merged pair is kept,
    // the one from the program folder or the one from the settings folder.
    EXPECT_THAT(lowered, ElementsAre("alpha", "beta", "start", "work"));
    EXPECT_EQ(names[2], "Start") << "only the exact start file name is left out";
}

TEST_F(SettingsFilesTest, ProfilesWithoutAnyFolderAreAnEmptyList) {
    // An empty program name rules out the settings folder and the next line removes the program
    // folder, so there is nowhere left to search; that must give an empty list and not an
    // exception.
    model.ProgName.clear();
    fs::remove_all(programFolder_);
    EXPECT_THAT(model.GetProfileNames(), IsEmpty());
}

TEST_F(SettingsFilesTest, DeletingTheSettingsFolderReportsAndAnnouncesTheProfiles) {
    EXPECT_TRUE(model.DeleteStoredSettings(true)) << "a missing folder is already deleted";
    EXPECT_THAT(takeEvents(), ElementsAre("info 134", "profiles"));

    writeFile(settingsFile("start.qks"), digitsDocument("1"));
    writeFile(settingsFile("old/profile.qks"), digitsDocument("1"));
    writeFile(programFile("kept.qks"), digitsDocument("1"));
    // Without a report the message 134 is gone, but the profiles event still comes, since the list
    // of profiles has changed either way.
    EXPECT_TRUE(model.DeleteStoredSettings(false));
    EXPECT_THAT(takeEvents(), ElementsAre("profiles"));
    // An empty name stands for the settings folder itself, which must be gone together with its
    // subfolder, while the program folder is left alone.
    EXPECT_FALSE(fs::exists(settingsFile("")));
    EXPECT_TRUE(fs::exists(programFile("kept.qks")));
    EXPECT_THAT(model.GetProfileNames(), ElementsAre("kept"));

    // Used as a folder name, two dots would lead to the parent of the vendor folder and delete far
    // more than the settings. The refusal gives error 135 and no profiles event, as nothing
    // changed.
    model.ProgName = "..";
    EXPECT_FALSE(model.DeleteStoredSettings(true));
    EXPECT_THAT(takeEvents(), ElementsAre("error 135"));
    EXPECT_TRUE(fs::exists(configHome_ / "Tevrano")) << "a refused name deletes nothing";
}

TEST_F(SettingsFilesTest, DamagedFilesLoadWhatTheyCanWithoutFailing) {
    // The samples mix control bytes, a UTF-16 mark with a cut-off unit, an unclosed section, a key
    // without a value, a value without a key, a line of 70000 brackets and a UTF-8 character
    // missing its last byte. The s suffix keeps the NUL bytes inside the strings.
    const std::string samples[] = {
        "\0\1\2\3\xff\xfe\x80\x81"s,
        "\xff\xfe[\0g\0"s,
        "\xef\xbb\xbf[general\ndigits\n=\n[]\n\xc3(\xa0\xa1"s,
        std::string(70000, '['),
        "[general]\r\ndigits=\xe2\x82"s,
    };
    for (const std::string& bytes : samples) {
        writeFile(settingsFile("start.qks"), bytes);
        // Only the absence of an exception matters here; the return value is left unchecked
        // because these samples need not contain anything usable.
        EXPECT_NO_THROW(model.LoadSettings("start.qks", true));
        EXPECT_NO_THROW(model.LoadStartSettings());
        takeEvents();
    }

    // Junk in front of the first section, a line without an equals sign and an unfinished section
    // at the end must not cost the one good entry between them.
    writeFile(settingsFile("start.qks"), "\x01\x02junk\n[general]\ndigits=777\nno key here\n["s);
    EXPECT_TRUE(model.LoadSettings("start.qks", false));
    EXPECT_EQ(model.GetItemText(3, ""), "777");
    // The item keeps a number besides its text, and both have to follow the loaded file.
    EXPECT_EQ(model.items()[3].value, 777);
}

} // namespace
} // namespace quillarc::test
