/*
 * Checks how IsRunFromZipFolder judges a program path, using nothing but path strings. The
 * parameterised test puts one folder name at a time directly above the program file and compares
 * the answer. The plain tests then move the ending to other places in the path, or leave the
 * folder out.
 */
#include "gui/startup/ZipLaunch.h"

#include <gtest/gtest.h>
#include <string>

namespace quillarc {
namespace {

struct ZipFolderCase {
    const char* folder;
    bool fromZip;
};

class ZipFolderTest : public testing::TestWithParam<ZipFolderCase> {};

// Only the name of the folder that holds the program file decides.
TEST_P(ZipFolderTest, FolderNameEndingInZipInAnyCaseMeansAStartFromTheArchive) {
    const ZipFolderCase& c = GetParam();
    // The folder under test becomes the direct parent, as in
    // /home/user/Downloads/Setup.ZIP/quillarc.
    const std::string program = std::string("/home/user/Downloads/") + c.folder + "/quillarc";
    EXPECT_EQ(IsRunFromZipFolder(program), c.fromZip) << program;
}

INSTANTIATE_TEST_SUITE_P(Folders, ZipFolderTest,
                         testing::Values(ZipFolderCase{"Setup.ZIP", true}, ZipFolderCase{"setup.zip", true},
                                         ZipFolderCase{"Setup.Zip", true},
                                         ZipFolderCase{"archive.zip.extracted", false},
                                         ZipFolderCase{"zip", false}, ZipFolderCase{".zip", true},
                                         ZipFolderCase{"setupzip", false}, ZipFolderCase{"Ärger.ZIP", true}));

TEST(ZipFolder, OnlyTheFolderCountsNotTheProgramFileOrHigherFolders) {
    EXPECT_FALSE(IsRunFromZipFolder("/tmp/program.zip"));
    EXPECT_FALSE(IsRunFromZipFolder("/tmp/setup.zip/bin/quillarc"));
    EXPECT_TRUE(IsRunFromZipFolder("/tmp/bin/setup.zip/quillarc"));
}

TEST(ZipFolder, PathsWithoutFolderAreNoArchive) {
    // Here ".zip" is the file name itself, so no folder is left to judge; in ".zip/quillarc" below
    // the same name is the folder.
    for (const char* path : {"", "quillarc", "/", ".zip"})
        EXPECT_FALSE(IsRunFromZipFolder(path)) << path;
    EXPECT_TRUE(IsRunFromZipFolder(".zip/quillarc"));
}

} // namespace
} // namespace quillarc
