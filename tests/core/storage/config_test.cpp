// The program folder and the per-user configuration folder, the small text files kept there
// and the configuration saver.

#include "core/storage/ConfigFolders.h"
#include "core/text/Utf8Path.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace quillarc {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// The result is expected to end in the separator, so a caller can append a file name to it
// directly. The folders are compared with equivalent, which asks whether both paths lead to the
// same directory, so a symlink or another spelling of the build path does not fail the test.
TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    setProgramFolderForTests("");
    const std::string folder = GetProgramFolder();
    // An assertion rather than an expectation, because back() on an empty string is undefined
    // behaviour.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), kPathSeparator);
    EXPECT_TRUE(fs::equivalent(utf8Path(folder), utf8Path(QUILLARC_STORAGE_TEST_DIR)));
}

#ifndef _WIN32

// HOME, XDG_CONFIG_HOME and the program folder all point into one temporary folder.
class ConfigFolders : public testing::Test {
protected:
    // Creates home_ and program_ but leaves xdg_ missing on purpose: several tests rely on that to
    // see whether a call creates the configuration folder or leaves the disk alone.
    ConfigFolders() {
        fs::create_directories(home_);
        fs::create_directories(program_);
        setProgramFolderForTests(pathUtf8(program_));
    }
    // The program folder setting outlives the fixture object, so it has to be reset here or the
    // next test would inherit a path into this one's folder. The destructor body runs before the
    // members are destroyed, so root_ still exists at this point.
    ~ConfigFolders() override { setProgramFolderForTests(""); }

    // Builds the expected path by hand instead of asking GetConfigFolder, so a mistake there shows
    // up as a mismatch. It creates nothing.
    fs::path configFolder() const { return xdg_ / "Tevrano" / "Quillarc"; }

    // Every file below the temporary folder with its content; folders with an empty text.
    std::map<std::string, std::string> snapshot() const {
        // The map sorts by relative path, so two snapshots compare equal whatever order the
        // directory iterator delivers.
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_.path())) {
            const std::string name = pathUtf8(fs::relative(entry.path(), root_.path()));
            // The marker keeps a folder distinct from an empty file, whose entry would be an empty
            // string.
            files[name] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
        }
        return files;
    }

    // Declaration order matters: the three paths are built from root_, and the two environment
    // settings from those paths. Destruction runs backwards, so the environment objects go before
    // the folder they point into.
    TempFolder root_;
    fs::path home_ = root_.path() / "home";
    fs::path xdg_ = root_.path() / "xdg";
    fs::path program_ = root_.path() / "program";
    test::ScopedEnv homeEnv_{"HOME", pathUtf8(home_)};
    test::ScopedEnv xdgEnv_{"XDG_CONFIG_HOME", pathUtf8(xdg_)};
};

TEST_F(ConfigFolders, ConfigFolderFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdgConfigHome;
        fs::path base;
    };
    // A usable absolute value is taken with its trailing slashes removed. Unset, empty and
    // relative values fall back to .config below HOME.
    const Case cases[] = {
        {pathUtf8(xdg_), xdg_},  {pathUtf8(xdg_) + "//", xdg_},          {std::nullopt, home_ / ".config"},
        {"", home_ / ".config"}, {"relative/config", home_ / ".config"},
    };
    for (const Case& c : cases) {
        // Overlays the fixture's own setting for one iteration and is destroyed at the end of the
        // loop body.
        test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        // Exactly one slash ends the result, also for the case whose variable ends in two.
        const std::string expected = pathUtf8(c.base / "Tevrano" / "Quillarc") + "/";
        EXPECT_EQ(GetConfigFolder("Quillarc"), expected) << c.xdgConfigHome.value_or("<unset>");
        EXPECT_FALSE(fs::exists(c.base / "Tevrano")) << "looking the folder up does not create it";
    }
}

TEST_F(ConfigFolders, SavedTextIsSevenBitAsciiInAFolderMadeOnDemand) {
    // Guards the premise of the test: the save below has to create xdg_, Tevrano and Quillarc
    // itself.
    ASSERT_FALSE(fs::exists(xdg_));
    // The two bytes C3 BC are one character and turn into a single question mark, so replacement
    // works per character, not per byte. The CR LF passes through unchanged.
    EXPECT_TRUE(SaveTextToConfigFolder("Quillarc", "lang.cfg", "lang=gr\xC3\xBCn\r\nx=1"));
    EXPECT_EQ(readFile(configFolder() / "lang.cfg"), "lang=gr?n\r\nx=1");
    EXPECT_EQ(LoadTextFromConfigFolder("Quillarc", "lang.cfg"), "lang=gr?n\r\nx=1");

    // Here an empty text is a valid save that empties the existing file. Loading a missing file
    // also gives an empty string, so a caller cannot tell the two apart from the result.
    EXPECT_TRUE(SaveTextToConfigFolder("Quillarc", "lang.cfg", ""));
    EXPECT_EQ(readFile(configFolder() / "lang.cfg"), "");
    EXPECT_EQ(LoadTextFromConfigFolder("Quillarc", "missing.cfg"), "");
}

// Differs from the configuration folder, where an empty text is accepted: here the call fails and
// does not even create the file.
TEST_F(ConfigFolders, ProgramFolderRefusesEmptyText) {
    EXPECT_FALSE(SaveTextToProgramFolder("lang.cfg", ""));
    EXPECT_FALSE(fs::exists(program_ / "lang.cfg"));
    EXPECT_TRUE(SaveTextToProgramFolder("lang.cfg", "lang=\xC3\xBC"));
    EXPECT_EQ(readFile(program_ / "lang.cfg"), "lang=?");
    EXPECT_EQ(LoadTextFromProgramFolder("lang.cfg"), "lang=?");
}

TEST_F(ConfigFolders, LoadedTextHasItsEncodingDetected) {
    writeFile(configFolder() / "utf8.cfg", "lang=\xC3\xBC");
    // The s suffix keeps the embedded zero bytes; a plain literal would end at the first one.
    // After the mark FF FE the units are read low byte first, so FC 00 is U+00FC and comes back as
    // the UTF-8 bytes C3 BC.
    writeFile(configFolder() / "utf16.cfg", "\xFF\xFE"s + "l\0=\0\xFC\0"s);
    EXPECT_EQ(LoadTextFromConfigFolder("Quillarc", "utf8.cfg"), "lang=\xC3\xBC");
    EXPECT_EQ(LoadTextFromConfigFolder("Quillarc", "utf16.cfg"), "l=\xC3\xBC");
}

TEST_F(ConfigFolders, ReadKeyTakesTheFirstLineThatBeginsWithKeyAndEquals) {
    // The key must start the line, match in case and be followed at once by the equals sign, so
    // "language=en" does not answer for "lang". The first match ends the search even when its
    // value is empty: "lang=" followed by "lang=fr" gives an empty string. Later equals signs stay
    // in the value.
    const std::pair<std::string, std::string> cases[] = {
        {"lang=de", "de"},
        {"language=en\r\nlang=fr", "fr"},
        {"Lang=fr", ""},
        {" lang=fr", ""},
        {"lang=de=x", "de=x"},
        {"lang=\r\nlang=fr", ""},
        {"other=1\nlang=es\nlang=pl", "es"},
        {"", ""},
    };
    for (const auto& [content, expected] : cases) {
        // Both folders get the same content, so the two readers are held to the same rules.
        writeFile(configFolder() / "lang.cfg", content);
        writeFile(program_ / "lang.cfg", content);
        EXPECT_EQ(ReadKeyFromConfigFolder("Quillarc", "lang.cfg", "lang"), expected) << content;
        EXPECT_EQ(ReadKeyFromProgramFolder("lang.cfg", "lang"), expected) << content;
    }
    EXPECT_EQ(ReadKeyFromConfigFolder("Quillarc", "missing.cfg", "lang"), "");
    EXPECT_EQ(ReadKeyFromConfigFolder("Quillarc", "lang.cfg", ""), "");
}

TEST_F(ConfigFolders, ReadKeyFromEitherFolderFallsThroughOnEmptyValues) {
    struct Case {
        std::optional<std::string> program;
        std::optional<std::string> config;
        bool preferProgram;
        std::string expected;
    };
    // The flag sets the order of the search and excludes neither folder. With "lang=" in the
    // program folder and "lang=fr" in the other, preferring the program folder still gives "fr",
    // because an empty value counts like a missing key or a missing file.
    const Case cases[] = {
        {"lang=de", "lang=fr", true, "de"},     {"lang=de", "lang=fr", false, "fr"},
        {"lang=", "lang=fr", true, "fr"},       {"lang=de", "lang=", false, "de"},
        {"language=de", "lang=fr", true, "fr"}, {std::nullopt, "lang=fr", true, "fr"},
        {"lang=de", std::nullopt, false, "de"}, {std::nullopt, std::nullopt, true, ""},
        {"lang=", "lang=", true, ""},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, since nullopt has to mean that no file exists.
        // Removing a path that does not exist is no error.
        fs::remove(program_ / "lang.cfg");
        fs::remove(configFolder() / "lang.cfg");
        if (c.program)
            writeFile(program_ / "lang.cfg", *c.program);
        if (c.config)
            writeFile(configFolder() / "lang.cfg", *c.config);
        EXPECT_EQ(ReadKeyFromEitherFolder("Quillarc", "lang.cfg", "lang", c.preferProgram), c.expected)
            << c.program.value_or("<none>") << " / " << c.config.value_or("<none>") << " / "
            << c.preferProgram;
    }
}

TEST_F(ConfigFolders, DeleteConfigFolderRemovesItsWholeTreeAndNothingElse) {
    // Nothing has been created yet, so this shows that deleting an absent folder counts as
    // success.
    EXPECT_TRUE(DeleteConfigFolder("Quillarc"));

    writeFile(configFolder() / "work.qks", "[s]");
    writeFile(configFolder() / "sub" / "deeper" / "file.txt", "x");
    fs::create_directories(configFolder() / "empty");
    // A sibling under the same parent, which must survive: the deletion may not climb to Tevrano.
    writeFile(xdg_ / "Tevrano" / "Other" / "keep.qks", "keep");
    EXPECT_TRUE(DeleteConfigFolder("Quillarc"));
    EXPECT_FALSE(fs::exists(configFolder()));
    EXPECT_EQ(readFile(xdg_ / "Tevrano" / "Other" / "keep.qks"), "keep");
}

TEST_F(ConfigFolders, DeleteConfigFolderRemovesLinksNotWhatTheyPointTo) {
    const fs::path outside = root_.path() / "outside";
    writeFile(outside / "precious.txt", "precious");
    writeFile(configFolder() / "file.txt", "x");
    fs::create_directory_symlink(outside, configFolder() / "link");
    EXPECT_TRUE(DeleteConfigFolder("Quillarc"));
    EXPECT_FALSE(fs::exists(configFolder()));

    // Second half: now the configuration folder itself is the link, not an entry inside it.
    fs::create_directories(xdg_ / "Tevrano");
    fs::create_directory_symlink(outside, xdg_ / "Tevrano" / "Linked");
    EXPECT_TRUE(DeleteConfigFolder("Linked"));
    // symlink_status looks at the link itself. Plain exists follows links and would report a
    // dangling one as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(xdg_ / "Tevrano" / "Linked")));
    EXPECT_EQ(readFile(outside / "precious.txt"), "precious");
}

// No folder name or file name can reach outside the folder it is joined under.
TEST_F(ConfigFolders, NamesThatWouldLeaveTheirFolderAreRefused) {
    // Decoys stand where a bad name would lead if it were simply joined: ".." as folder name
    // reaches the one in xdg_, and "../keep.qks" below the program folder reaches the one in
    // root_. Each holds a different k, so a stray read shows where it came from.
    writeFile(configFolder() / "keep.qks", "[s]\r\nk=config");
    writeFile(xdg_ / "Tevrano" / "Other" / "keep.qks", "[s]\r\nk=other");
    writeFile(xdg_ / "keep.qks", "[s]\r\nk=base");
    writeFile(program_ / "keep.qks", "[s]\r\nk=program");
    writeFile(root_.path() / "keep.qks", "[s]\r\nk=root");
    const auto before = snapshot();

    // The names with an embedded zero byte would shrink to ".." and "keep.qks" in a C string call,
    // so they must be refused by their full length. A backslash is refused too, although it is an
    // ordinary character in file names here.
    const std::string badNames[] = {
        "",
        ".",
        "..",
        "../Other",
        "../keep.qks",
        "Other/keep.qks",
        "Quillarc/",
        pathUtf8(root_.path()),
        pathUtf8(root_.path() / "keep.qks"),
        "..\0"s,
        "keep.qks\0.txt"s,
        "..\\keep.qks",
    };
    for (const std::string& bad : badNames) {
        SCOPED_TRACE(testing::PrintToString(bad));
        EXPECT_EQ(GetConfigFolder(bad), "");
        EXPECT_FALSE(SaveTextToConfigFolder(bad, "new.txt", "x"));
        EXPECT_FALSE(SaveTextToConfigFolder("Quillarc", bad, "x"));
        EXPECT_FALSE(SaveTextToProgramFolder(bad, "x"));
        EXPECT_EQ(LoadTextFromConfigFolder(bad, "keep.qks"), "");
        EXPECT_EQ(LoadTextFromConfigFolder("Quillarc", bad), "");
        EXPECT_EQ(LoadTextFromProgramFolder(bad), "");
        EXPECT_EQ(ReadKeyFromEitherFolder(bad, bad, "k", true), "");
        // Joined unchecked, "." would name Tevrano itself and ".." its parent, so a wrong success
        // here could cost a whole tree.
        EXPECT_FALSE(DeleteConfigFolder(bad));

        ConfigSaver saver;
        saver.WriteString("s", "k", "saver");
        EXPECT_FALSE(saver.SaveToConfigFolder(bad, "Quillarc"));
        EXPECT_FALSE(saver.SaveToConfigFolder("new.qks", bad));
        EXPECT_FALSE(saver.SaveToProgramFolder(bad));
        EXPECT_FALSE(saver.LoadFromConfigFolder(bad, "Quillarc"));
        EXPECT_FALSE(saver.LoadFromConfigFolder("keep.qks", bad));
        EXPECT_FALSE(saver.LoadFromProgramFolder(bad));
        EXPECT_FALSE(saver.LoadFromEitherFolder(bad, bad, true));
        // The refused loads must leave the saver's own value in place.
        EXPECT_EQ(saver.ReadString("s", "k", "-"), "saver");
    }
    // Catches a file created, changed or removed at any place below the temporary folder, not just
    // at the expected targets.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ConfigFolders, SaverWritesIntoTheChosenFolder) {
    ConfigSaver saver;
    saver.WriteString("s", "k", "v");
    // The saver takes the file name first and the folder second, the reverse of
    // SaveTextToConfigFolder. Both are strings, so swapped arguments would still compile.
    EXPECT_TRUE(saver.SaveToConfigFolder("start.qks", "Quillarc"));
    EXPECT_EQ(readFile(configFolder() / "start.qks"), "[s]\r\nk=v\r\n");
    EXPECT_TRUE(saver.SaveToProgramFolder("start.qks"));
    EXPECT_EQ(readFile(program_ / "start.qks"), "[s]\r\nk=v\r\n");
}

TEST_F(ConfigFolders, LoadFromEitherFolderTriesThePreferredPlaceFirst) {
    struct Case {
        bool inProgram;
        bool inConfig;
        bool preferProgram;
        std::optional<std::string> loaded; // nullopt: nothing loads
    };
    const Case cases[] = {
        {true, true, true, "program"},      {true, true, false, "config"},
        {false, true, true, "config"},      {true, false, false, "program"},
        {false, false, true, std::nullopt}, {false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        fs::remove(program_ / "start.qks");
        fs::remove(configFolder() / "start.qks");
        // The value written names its own folder, so the read below shows which of the two files
        // was loaded.
        if (c.inProgram)
            writeFile(program_ / "start.qks", "[s]\r\nfrom=program");
        if (c.inConfig)
            writeFile(configFolder() / "start.qks", "[s]\r\nfrom=config");
        // A fresh saver for each case, so a value from an earlier load cannot pass for this one.
        ConfigSaver saver;
        EXPECT_EQ(saver.LoadFromEitherFolder("start.qks", "Quillarc", c.preferProgram), c.loaded.has_value());
        EXPECT_EQ(saver.ReadString("s", "from", "<none>"), c.loaded.value_or("<none>"));
    }
}

#endif

} // namespace
} // namespace quillarc
