#include "core/text/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillarc {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quillarc-atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(AtomicFileTest, WritesExactBytesAndReplacesOldContent) {
    const fs::path file = folder_ / "Passwords.txt";
    std::error_code error;
    const std::string bytes("a\0b\xC3\xA4\n", 6);
    ASSERT_TRUE(writeFileAtomically(file, bytes, error)) << error.message();
    EXPECT_EQ(read(file), bytes);

    ASSERT_TRUE(writeFileAtomically(file, "", error)) << error.message();
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

#ifndef _WIN32
TEST_F(AtomicFileTest, NewFilesAreOwnerOnlyAndReplacedFilesKeepTheirPermissions) {
    const fs::path fresh = folder_ / "fresh.txt";
    std::error_code error;
    ASSERT_TRUE(writeFileAtomically(fresh, "x", error));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const fs::path shared = folder_ / "shared.txt";
    std::ofstream(shared) << "old";
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomically(shared, "new", error));
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicFileTest, FailureLeavesTheOldFileAndNoDebris) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    const fs::path file = folder_ / "keep.txt";
    std::ofstream(file) << "precious";
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    std::error_code error;
    EXPECT_FALSE(writeFileAtomically(file, "replacement", error));
    EXPECT_TRUE(error);
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(read(file), "precious");
    EXPECT_EQ(entries(), 1u);
}

std::string octal(fs::perms permissions) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(permissions & fs::perms::all));
    return text;
}

// What a written file allows follows a regular file that it replaces, never what a link in
// its place points to; the link itself is replaced and its target left as it was. A secret is
// readable by its owner only, whatever stood there.
TEST_F(AtomicFileTest, PermissionsFollowARegularFileNeverALinkAndSecretsAreOwnerOnly) {
    using enum fs::perms;
    enum class Writer { Plain, Shared, Secret };
    enum class Before { Nothing, File, LinkToFile, DanglingLink };
    struct Case {
        Writer writer;
        Before before;
        fs::perms existing; // of the file in the target's place or at the link's end
        fs::perms expected;
    };
    const fs::perms ownerOnly = owner_read | owner_write;
    const fs::perms readable = owner_read | owner_write | group_read | others_read;
    const fs::perms group = owner_read | owner_write | group_read;
    const Case cases[] = {
        {Writer::Plain, Before::Nothing, none, ownerOnly},
        {Writer::Plain, Before::File, group, group},
        {Writer::Plain, Before::LinkToFile, readable, ownerOnly},
        {Writer::Plain, Before::DanglingLink, none, ownerOnly},
        {Writer::Shared, Before::Nothing, none, readable},
        {Writer::Shared, Before::File, ownerOnly, ownerOnly},
        {Writer::Shared, Before::LinkToFile, ownerOnly, readable},
        {Writer::Secret, Before::Nothing, none, ownerOnly},
        {Writer::Secret, Before::File, readable, ownerOnly},
        {Writer::Secret, Before::LinkToFile, readable, ownerOnly},
        {Writer::Secret, Before::DanglingLink, none, ownerOnly},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(number);
        const fs::path target = folder_ / ("target" + std::to_string(number));
        const fs::path elsewhere = folder_ / ("elsewhere" + std::to_string(number));
        ++number;
        if (c.before == Before::File) {
            std::ofstream(target) << "old";
            fs::permissions(target, c.existing);
        } else if (c.before == Before::LinkToFile) {
            std::ofstream(elsewhere) << "not ours";
            fs::permissions(elsewhere, c.existing);
            fs::create_symlink(elsewhere, target);
        } else if (c.before == Before::DanglingLink) {
            fs::create_symlink(elsewhere, target);
        }

        std::error_code error;
        const bool written = c.writer == Writer::Plain ? writeFileAtomically(target, "new", error)
                             : c.writer == Writer::Shared
                                 ? writeFileAtomically(target, "new", readable, error)
                                 : writeSecretFileAtomically(target, "new", error);
        ASSERT_TRUE(written) << error.message();
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << "a link is replaced itself";
        EXPECT_EQ(read(target), "new");
        EXPECT_EQ(octal(fs::symlink_status(target).permissions()), octal(c.expected));
        if (c.before == Before::LinkToFile) {
            EXPECT_EQ(read(elsewhere), "not ours");
            EXPECT_EQ(octal(fs::status(elsewhere).permissions()), octal(c.existing));
        } else {
            EXPECT_FALSE(fs::exists(elsewhere));
        }
    }
}

// Sets the modification time of a file, or of a link itself, two minutes into the past.
void makeOld(const fs::path& file) {
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 120;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// A save that was killed leaves its temporary file behind; the next save of the same file
// removes it. Only this program's temporary names for that very file count (the current short
// one with the hash of "start.qks", and the target's name plus ".tmp" plus six letters or digits
// of earlier versions), only regular files, and never one that a running save may still write:
// one that is young or that a save holds locked.
TEST_F(AtomicFileTest, SavingRemovesOnlyAbandonedTemporariesOfTheSameFile) {
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {".qk47429f9cAb12Cd", true, true},     // left by this version
        {"start.qks.tmpAb12Cd", true, true},   // left by an earlier version
        {".qk47429f9cYz98Xw", false, false},   // a save that has just begun
        {"start.qks.tmpYz98Xw", false, false}, // the same in an earlier version
        {".qkee9adf96Ab12Cd", true, false},    // a save of other.qks
        {"other.qks.tmpAb12Cd", true, false},  // the same in an earlier version
        // Near misses; the hash is written in small letters.
        {".qk47429f9cAb12C", true, false},
        {".qk47429f9cAb12Cd7", true, false},
        {".qk47429F9CAb12Cd", true, false},
        {"start.qks.tmpAb12C", true, false},
        {"start.qks.tmpAb12Cd7", true, false},
        {"start.qks.tmpAb_2Cd", true, false},
        {"xstart.qks.tmpAb12Cd", true, false},
    };
    const fs::path target = folder_ / "start.qks";
    std::ofstream(target) << "old";
    for (const Case& c : cases) {
        std::ofstream(folder_ / c.name) << "leftover";
        if (c.old)
            makeOld(folder_ / c.name);
    }
    // Old, but a running save holds it.
    const fs::path held = folder_ / ".qk47429f9cHeld00";
    std::ofstream(held) << "being written";
    makeOld(held);
    const int holder = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // Old, but no regular files.
    const fs::path outside = folder_ / "outside";
    std::ofstream(outside) << "kept";
    const fs::path link = folder_ / ".qk47429f9cLinkOK";
    fs::create_symlink(outside, link);
    makeOld(link);
    const fs::path folder = folder_ / "start.qks.tmpFolder";
    fs::create_directory(folder);
    makeOld(folder);

    std::error_code error;
    ASSERT_TRUE(writeFileAtomically(target, "new", error)) << error.message();
    ::close(holder);

    EXPECT_EQ(read(target), "new");
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(folder_ / c.name), !c.removed) << c.name;
    EXPECT_EQ(read(held), "being written");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(outside), "kept");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(entries(), std::size(cases) - 2 + 5) << "the save leaves nothing of its own";
}

// The temporary file's name is short, so a target may use every byte the system allows.
TEST_F(AtomicFileTest, NamesUpToTheSystemsLimitCanBeWritten) {
    const long limit = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    const auto longest = static_cast<std::size_t>(std::min(limit, 255L));
    for (const std::size_t length : {longest - 14, longest - 4, longest}) {
        const fs::path file = folder_ / std::string(length, 'n');
        std::error_code error;
        EXPECT_TRUE(writeFileAtomically(file, "first", error)) << length << ": " << error.message();
        EXPECT_TRUE(writeSecretFileAtomically(file, "second", error)) << length << ": " << error.message();
        EXPECT_EQ(read(file), "second") << length;
    }
    EXPECT_EQ(entries(), 3u);
}
#endif

TEST_F(AtomicFileTest, TargetThatCannotBeReplacedIsReportedAndLeftAlone) {
    const fs::path target = folder_ / "busy";
    fs::create_directories(target / "inside");
    std::error_code error;
    EXPECT_FALSE(writeFileAtomically(target, "x", error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(entries(), 1u) << "the temporary file is removed again";
}

TEST_F(AtomicFileTest, MissingFolderIsAnErrorNotACrash) {
    std::error_code error;
    EXPECT_FALSE(writeFileAtomically(folder_ / "missing" / "file.txt", "x", error));
    EXPECT_TRUE(error);
}

} // namespace
} // namespace quillarc
