// The shipped files found from the executable's place, in the build tree and in an
// installation under any prefix, and a working folder prepared with the sample library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/ProgramFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadText;
using testsupport::WriteText;

struct FindCase {
    const char* name;
    bool besideExe;      // a copy in the executable's folder
    bool inShare;        // a copy in ../share/steamcard
    const char* expect;  // "bin", "share" or "" (not found)
};

class FindProgramFileTest : public ::testing::TestWithParam<FindCase> {};

// A prefix laid out as an installation: PREFIX/bin holds the program.
TEST_P(FindProgramFileTest, BesideTheProgramThenInItsShareFolder) {
    testsupport::TempDir prefix;
    const fs::path bin = prefix.Path() / "bin";
    fs::create_directories(bin);
    const fs::path share = prefix.Path() / "share" / "steamcard";
    if (GetParam().besideExe)
        WriteText(bin / "BINPSTM.BIN", "bin");
    if (GetParam().inShare)
        WriteText(share / "BINPSTM.BIN", "share");
    const fs::path found = FindProgramFile("BINPSTM.BIN", bin);
    if (std::string(GetParam().expect).empty()) {
        EXPECT_TRUE(found.empty()) << found;
    } else {
        EXPECT_EQ(ReadText(found), GetParam().expect) << found;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FindProgramFileTest,
                         ::testing::Values(FindCase{"BuildTree", true, false, "bin"},
                                           FindCase{"Installed", false, true, "share"},
                                           FindCase{"BothBesideFirst", true, true, "bin"},
                                           FindCase{"Neither", false, false, ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ProgramDataFolders, NoneForAnUnknownExecutable) {
    EXPECT_TRUE(ProgramDataFolders(fs::path()).empty());
    EXPECT_TRUE(FindProgramFile("BINPSTM.BIN", fs::path()).empty());
}

class WorkFolderTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp;
    fs::path sample = temp.Path() / "share" / kSampleLibraryName;
    fs::path folder = temp.Path() / "Documents" / "steamcard";
    void SetUp() override { WriteText(sample, "sample engines"); }
};

TEST_F(WorkFolderTest, FirstStartCreatesTheFolderWithTheSampleLibrary) {
    EXPECT_EQ(PrepareWorkFolder(folder, sample), "");
    EXPECT_EQ(ReadText(folder / "eng_cyl.dat"), "sample engines");
}

// The user's own library is never replaced, an emptied one included.
TEST_F(WorkFolderTest, AnExistingLibraryIsKept) {
    for (const char* text : {"my engines", ""}) {
        WriteText(folder / "eng_cyl.dat", text);
        EXPECT_EQ(PrepareWorkFolder(folder, sample), "");
        EXPECT_EQ(ReadText(folder / "eng_cyl.dat"), text);
    }
}

TEST_F(WorkFolderTest, WithoutASampleTheFolderStaysWithoutLibrary) {
    EXPECT_EQ(PrepareWorkFolder(folder, temp.Path() / "missing.dat"), "");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder / "eng_cyl.dat"));
}

TEST_F(WorkFolderTest, AFileInTheWayIsReported) {
    WriteText(folder, "a file, not a folder");
    const std::string error = PrepareWorkFolder(folder, sample);
    EXPECT_NE(error.find("Cannot create the folder '" + folder.string() + "'"), std::string::npos) << error;
}

}  // namespace
