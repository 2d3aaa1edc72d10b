// steamcard-cli and its files: a library it may read but not write (listed and calculated
// from, never truncated, created or rewritten; checked unprivileged, so also as root), and
// result files that cannot be written and a damaged steam table (told, exit code 1).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TextLines.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Cli;
using testsupport::CliRun;

TEST(ReadOnlyLibraryCli, ListsAndRunsWithoutTouchingTheFile) {
    testsupport::TempDir dir;
    const fs::path file = dir / "eng_cyl.dat";
    libtest::WriteEngines(file, {testsupport::TwoCylinderLoco("Loco"), testsupport::MillEngine("Mill")});
    const std::vector<char> before = libtest::ReadBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    fs::permissions(dir.Path(), fs::perms::all, fs::perm_options::replace);
    const std::string folder = dir.Path().string();

    EXPECT_UNPRIVILEGED(dir.Path(), [&] {
        const CliRun list = Cli({"list", "--dir", folder});
        EXPECT_EQ(list.code, 0) << list.err;
        EXPECT_EQ(list.out, "Loco\nMill\n");
        EXPECT_EQ(list.err, "");

        const CliRun run = Cli({"run", "--dir", folder, "--engine", "Mill", "--speed", "120", "--cutoff",
                                "30", "--tcover", "150", "--results"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find("Indicated horsepower"), std::string::npos) << run.out;
        EXPECT_TRUE(fs::is_regular_file(dir / "Results.txt"));
        EXPECT_EQ(libtest::ReadBytes(file), before);
    });
}

// A full disk while the result files take their lines: the results are printed, the message
// names the file and the reason, and the exit code says the run did not fully succeed.
TEST(ResultFilesCli, AWriteThatFailsIsToldAndExitsOne) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", {testsupport::MillEngine("Mill")});
    CliRun run;
    {
        const testsupport::FileSizeLimit full(4000);
        run = Cli({"run", "--dir", dir.Path().string(), "--engine", "Mill", "--speed", "120", "--cutoff",
                   "30", "--tcover", "150", "--results"});
    }
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("Indicated horsepower"), std::string::npos) << run.out;
    const std::string failure = "Failed to write '" + (dir / "detail.txt").string() +
                                "': " + std::strerror(EFBIG) +
                                ". It receives nothing more until the next selection of an engine.\n";
    // The figures of this point settle with no warning: the failure is all that is told.
    EXPECT_EQ(run.err, failure);
    EXPECT_EQ(testsupport::ReadLines(dir / "Results.txt").size(), 4u);
}

// A damaged steam table abandons the calculation: the message names the file and the
// defect, nothing is printed on the standard output, and the exit code is 1.
TEST(SteamTableCli, ADamagedTableIsToldAndExitsOne) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", {testsupport::MillEngine("Mill")});
    std::vector<char> table = libtest::ReadBytes(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "BINPSTM.BIN");
    table.resize(2999);
    libtest::WriteBytes(dir / "BINPSTM.BIN", table);

    const CliRun run = Cli({"run", "--dir", dir.Path().string(), "--engine", "Mill", "--speed", "120",
                            "--cutoff", "30", "--tcover", "150"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "steamcard-cli: " + (dir / "BINPSTM.BIN").string() +
                           " is damaged: 2999 bytes, 21000 expected\n");
}

}  // namespace
