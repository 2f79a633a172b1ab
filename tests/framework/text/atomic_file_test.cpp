/*
 * Runs writeFileAtomically against real files in a temporary folder and checks the result, the
 * error code and what the folder holds afterwards. The fixture gives each test an empty folder_ of
 * its own, and entries() exposes a leftover temporary file as an extra entry. The permission tests
 * are built for non-Windows platforms. One test takes write permission from the folder, so
 * TearDown gives it back before deleting.
 */
#include "AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#ifndef _WIN32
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
        // Remains of an earlier run under the same name would falsify entries(), so they go first.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Without write permission the entries could not be deleted, so it is restored here even
        // if a test ended early.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::size_t entries() const {
        // Counts direct children: "busy" with "inside" in it is one entry.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(AtomicFileTest, WritesExactBytesAndReplacesOldContent) {
    const fs::path file = folder_ / "Passwords.txt";
    std::error_code error;
    // The explicit length 6 keeps the zero byte and what follows it; without it the string would
    // end after "a".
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
    // The mask leaves the nine read, write and execute bits to compare.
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
    // Read and execute still allow lookups, but no entry can be created, renamed or removed in the
    // folder.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    std::error_code error;
    EXPECT_FALSE(writeFileAtomically(file, "replacement", error));
    EXPECT_TRUE(error);
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(read(file), "precious");
    EXPECT_EQ(entries(), 1u);
}
#endif

TEST_F(AtomicFileTest, TargetThatCannotBeReplacedIsReportedAndLeftAlone) {
    const fs::path target = folder_ / "busy";
    // A file cannot be renamed over a directory, so the replacement has to fail.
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
