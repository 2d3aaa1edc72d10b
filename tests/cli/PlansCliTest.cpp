// The map commands before they calculate: a plan counted and refused above --max-points,
// whole-number options refused in words, output files checked first with the system's
// reason; and --csv written as the points finish, byte for byte the CSV of the whole plan.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "library/Record.h"
#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"
#include "tests/support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoco = "Test 2-cyl loco";
constexpr const char* kOther = "Other loco";

class PlansCli : public ::testing::Test {
  protected:
    void SetUp() override {
        libtest::WriteEngines(dir.Path() / "eng_cyl.dat",
                              {testsupport::TwoCylinderLoco(kLoco), testsupport::TwoCylinderLoco(kOther)});
    }
    // `command` on the engine file of the fixture, with `args` after --dir.
    testsupport::CliRun Run(const std::string& command, std::vector<std::string> args) const {
        args.insert(args.begin(), {command, "--dir", dir.Path().string()});
        return testsupport::Cli(std::move(args));
    }

    testsupport::TempDir dir;
};

// Each command that runs a plan, with the lists of a plan of `points` points.
struct PlanCase {
    std::string name;
    std::string command;
    std::vector<std::string> args;
    std::size_t points;
    friend void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }
};

class PlanLimit : public PlansCli, public ::testing::WithParamInterface<PlanCase> {};

// One point more than --max-points is refused before anything runs, with the count and
// the option that allows it; the same plan with the count allowed runs.
TEST_P(PlanLimit, IsRefusedAboveMaxPointsWithTheCountAndRunsAtIt) {
    const PlanCase& c = GetParam();
    const std::string count = std::to_string(c.points);
    std::vector<std::string> refused = c.args;
    refused.insert(refused.end(), {"--max-points", std::to_string(c.points - 1)});
    const testsupport::CliRun over = Run(c.command, refused);
    EXPECT_EQ(over.code, 2);
    EXPECT_EQ(over.out, "");
    EXPECT_EQ(over.err.substr(0, over.err.find('\n')),
              "steamcard-cli: the plan has " + count + " points, more than " + std::to_string(c.points - 1) +
                  "; give --max-points " + count + " to calculate them all");

    std::vector<std::string> allowed = c.args;
    allowed.insert(allowed.end(), {"--max-points", count, "--csv", "-"});
    const testsupport::CliRun at = Run(c.command, allowed);
    EXPECT_EQ(at.code, 0) << at.err;
    EXPECT_NE(at.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PlanLimit,
    ::testing::Values(
        PlanCase{
            "Sweep", "sweep", {"-e", kLoco, "--speeds", "20:40:10", "--cutoffs", "15,25", "-t", "150"}, 6},
        PlanCase{"Compare",
                 "compare",
                 {"-e", kLoco, "-e", kOther, "--speeds", "20,40", "--cutoffs", "25", "-t", "150"},
                 4},
        PlanCase{"Study",
                 "study",
                 {"-e", kLoco, "--vary", "lap_in=1:1.25:0.125", "--speeds", "20,40", "--cutoffs", "25", "-t",
                  "150"},
                 6},
        PlanCase{"Envelope",
                 "envelope",
                 {"-e", kLoco, "--steam", "20000", "--speeds", "20:60:20", "-t", "150"},
                 3}),
    testsupport::CaseName{});

// The default limit refuses the plans that would run for hours, counted without making
// their lists: a range of a billion values as well as the product of three lists.
TEST_F(PlansCli, TheDefaultLimitCountsHugePlansWithoutMakingThem) {
    struct Case {
        std::string command;
        std::vector<std::string> args;
        std::string count;
    };
    const Case cases[] = {
        {"sweep",
         {"-e", kLoco, "--speeds", "1:100000:1", "--cutoffs", "1:99:0.01", "-t", "150"},
         "980100000"},
        {"sweep", {"-e", kLoco, "--speeds", "0:1e9:1", "--cutoffs", "25", "-t", "150"}, "1000000001"},
        {"study",
         {"-e", kLoco, "--vary", "lap_in=0.5:2:0.0001", "--speeds", "10:100:1", "--cutoffs", "10:70:1", "-t",
          "150"},
         std::to_string(15001 * 91 * 61)},
    };
    for (const Case& c : cases) {
        const testsupport::CliRun run = Run(c.command, c.args);
        EXPECT_EQ(run.code, 2) << c.count;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "steamcard-cli: the plan has " + c.count +
                      " points, more than 1000000; give --max-points " + c.count + " to calculate them all");
    }
}

// Whole-number options say their bounds in words, whatever the text that misses them.
TEST_F(PlansCli, CountOptionsSayTheirBounds) {
    struct Case {
        std::string command;
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<std::string> sweep = {"-e", kLoco, "--speeds", "20", "--cutoffs", "25", "-t", "150"};
    const auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };
    const Case cases[] = {
        {"sweep", with(sweep, {"--jobs", "0"}), "--jobs must be at least 1"},
        {"sweep", with(sweep, {"-j", "-2"}), "--jobs must be at least 1"},
        {"sweep", with(sweep, {"-j", "two"}), "--jobs must be at least 1 ('two' is not a whole number)"},
        {"sweep", with(sweep, {"-j", "99999999999999999999"}), "--jobs must be at least 1"},
        {"sweep", with(sweep, {"--max-points", "0"}), "--max-points must be at least 1"},
        {"study",
         {"-e", kLoco, "--vary", "lap_in=1", "--speeds", "20", "--cutoffs", "25", "-t", "150", "-j", "1.5"},
         "--jobs must be at least 1 ('1.5' is not a whole number)"},
        {"optimise",
         {"-e", kLoco, "--bounds", "lap_in=1:2", "--duty", "40:25", "--objective", "steam-rate", "-t", "150",
          "--max-evals", "1"},
         "--max-evals must be from 2 to 1000000"},
        {"optimise",
         {"-e", kLoco, "--bounds", "lap_in=1:2", "--duty", "40:25", "--objective", "steam-rate", "-t", "150",
          "--max-evals", "1000001"},
         "--max-evals must be from 2 to 1000000"},
    };
    for (const Case& c : cases) {
        const testsupport::CliRun run = Run(c.command, c.args);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "steamcard-cli: " + c.message);
    }
}

// A file option that cannot be written is told with the system's reason before anything
// is calculated: nothing on standard output, no other line, no result file, no log.
struct UnwritableCase {
    std::string name;
    std::string command;
    std::vector<std::string> args;  // FILE stands for the path under test
    std::string file;               // under the fixture's folder
    std::string reason;
    bool needsPermissions = false;  // run where permission bits bind, as the user nobody under root
    friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class UnwritableOutput : public PlansCli, public ::testing::WithParamInterface<UnwritableCase> {
  protected:
    void SetUp() override {
        PlansCli::SetUp();
        testsupport::WriteText(dir.Path() / "plain.txt", "a file, not a folder\n");
        fs::create_directory(dir.Path() / "folder.csv");
        fs::create_directory(dir.Path() / "ro");
        testsupport::WriteText(dir.Path() / "kept.csv", "not to be overwritten\n");
        if (GetParam().needsPermissions)
            testsupport::GiveToUnprivileged(dir.Path());
        fs::permissions(dir.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(dir.Path() / "kept.csv", fs::perms::owner_read);
    }
    void TearDown() override { fs::permissions(dir.Path() / "ro", fs::perms::owner_all); }
};

TEST_P(UnwritableOutput, IsToldWithTheReasonBeforeCalculating) {
    const UnwritableCase& c = GetParam();
    const fs::path file = dir.Path() / c.file;
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
        if (arg == "FILE")
            arg = file.string();
    const auto check = [&] {
        const testsupport::CliRun run = Run(c.command, args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "steamcard-cli: Failed to write '" + file.string() + "': " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(dir.Path() / "Results.txt"));
        EXPECT_FALSE(fs::exists(dir.Path() / "log.csv"));
        EXPECT_EQ(testsupport::ReadText(dir.Path() / "kept.csv"), "not to be overwritten\n");
    };
    if (c.needsPermissions)
        EXPECT_UNPRIVILEGED(dir.Path(), check);
    else
        check();
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableOutput,
    ::testing::Values(
        UnwritableCase{"RunCardFolderMissing",
                       "run",
                       {"-e", kLoco, "-s", "40", "-c", "25", "-t", "150", "--results", "--card", "FILE"},
                       "missing/card.png",
                       "No such file or directory"},
        UnwritableCase{"RunLogUnderAFile",
                       "run",
                       {"-e", kLoco, "-s", "40", "-c", "25", "-t", "150", "--results", "--log", "FILE"},
                       "plain.txt/log.csv",
                       "Not a directory"},
        UnwritableCase{"SweepCsvIsAFolder",
                       "sweep",
                       {"-e", kLoco, "--speeds", "20:80:20", "--cutoffs", "25", "-t", "150", "--csv", "FILE"},
                       "folder.csv",
                       "Is a directory"},
        UnwritableCase{
            "SweepPlotFolderMissing",
            "sweep",
            {"-e", kLoco, "--speeds", "20:80:20", "--cutoffs", "25", "-t", "150", "--plot", "FILE"},
            "missing/map.png",
            "No such file or directory"},
        UnwritableCase{"StudyCsvFolderMissing",
                       "study",
                       {"-e", kLoco, "--vary", "lap_in=1,1.125", "--speeds", "40", "--cutoffs", "25", "-t",
                        "150", "--csv", "FILE"},
                       "missing/study.csv",
                       "No such file or directory"},
        UnwritableCase{
            "SweepPlotInAReadOnlyFolder",
            "sweep",
            {"-e", kLoco, "--speeds", "20:80:20", "--cutoffs", "25", "-t", "150", "--plot", "FILE"},
            "ro/map.png",
            "Permission denied",
            true},
        UnwritableCase{
            "CompareCsvOverAReadOnlyFile",
            "compare",
            {"-e", kLoco, "-e", kOther, "--speeds", "20", "--cutoffs", "25", "-t", "150", "--csv", "FILE"},
            "kept.csv",
            "Permission denied",
            true},
        UnwritableCase{"EnvelopePlotUnderAFile",
                       "envelope",
                       {"-e", kLoco, "--steam", "20000", "--speeds", "40", "-t", "150", "--plot", "FILE"},
                       "plain.txt/curve.svg",
                       "Not a directory"}),
    testsupport::CaseName{});

// --csv alone is written as the points finish; with --json the whole plan is kept and
// written at the end. Both files, the table and the error stream are the same bytes, on
// one worker and on several.
TEST_F(PlansCli, StreamedCsvIsTheCsvOfTheWholePlan) {
    struct Case {
        std::string command;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"sweep", {"-e", kLoco, "--speeds", "0:60:15", "--cutoffs", "15,85", "-t", "150"}},
        {"compare", {"-e", kLoco, "-e", kOther, "--speeds", "1,20,40", "--cutoffs", "25,85", "-t", "150"}},
        {"study",
         {"-e", kLoco, "--vary", "lap_in=0.875:1.25:0.125", "--speeds", "0,30,60", "--cutoffs", "20,85", "-t",
          "150"}},
    };
    for (const Case& c : cases) {
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(c.command + " -j " + jobs);
            std::vector<std::string> streamed = c.args;
            streamed.insert(streamed.end(), {"-j", jobs, "--csv", (dir.Path() / "streamed.csv").string()});
            std::vector<std::string> whole = c.args;
            whole.insert(whole.end(), {"-j", jobs, "--csv", (dir.Path() / "whole.csv").string(), "--json"});
            std::vector<std::string> table = c.args;
            table.insert(table.end(), {"-j", jobs});
            const testsupport::CliRun a = Run(c.command, streamed);
            const testsupport::CliRun b = Run(c.command, whole);
            const testsupport::CliRun t = Run(c.command, table);
            ASSERT_EQ(a.code, 0) << a.err;
            ASSERT_EQ(b.code, 0) << b.err;
            const std::string csv = testsupport::ReadText(dir.Path() / "streamed.csv");
            EXPECT_EQ(csv, testsupport::ReadText(dir.Path() / "whole.csv"));
            EXPECT_NE(csv.find(",fault,"), std::string::npos) << "faulted points keep their rows";
            EXPECT_EQ(a.out, t.out);
            EXPECT_EQ(a.err, b.err);
        }
    }
}

}  // namespace
