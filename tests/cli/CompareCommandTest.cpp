// steamcard-cli compare in-process: every engine's rows are sweep's rows for that engine,
// byte for byte, in CSV and in JSON; the refusals; and the charts with an engine per colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kBase = "Test 2-cyl loco";
constexpr const char* kLongLap = "Longer lap";

class CompareCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        INDATA longLap = testsupport::TwoCylinderLoco(kLongLap);
        longLap.Lap = 1.375;
        longLap.Db = 5.5;
        const INDATA records[] = {testsupport::TwoCylinderLoco(kBase), longLap, testsupport::MillEngine()};
        std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(records, sizeof(INDATA), std::size(records), file), std::size(records));
        std::fclose(file);
    }
    testsupport::CliRun Run(const std::string& command, std::vector<std::string> args) {
        args.insert(args.begin(), {command, "--dir", dir.Path().string()});
        return testsupport::Cli(std::move(args));
    }

    testsupport::TempDir dir;
};

// Speed 0 (refused by the input checks) and 1 mph at 85 % (a fault in the calculation)
// among ordinary points: the faults keep their rows and places.
const std::vector<std::string> kPoints = {"--speeds", "0,1,30,60", "--cutoffs", "15,85", "-t", "150"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The CSV is sweep's header and then each engine's rows exactly as sweep writes them, on
// one worker and on two.
TEST_F(CompareCommand, CsvIsEachEnginesSweepByteForByte) {
    std::string expected;
    for (const char* engine : {kBase, kLongLap}) {
        const testsupport::CliRun sweep =
            Run("sweep", With({"-e", engine, "--csv", "-", "-j", "1"}, kPoints));
        ASSERT_EQ(sweep.code, 0) << sweep.err;
        expected += expected.empty() ? sweep.out : sweep.out.substr(sweep.out.find("\r\n") + 2);
    }
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const testsupport::CliRun compare =
            Run("compare", With({"-e", kBase, "--engine", kLongLap, "--csv", "-", "-j", jobs}, kPoints));
        ASSERT_EQ(compare.code, 0) << compare.err;
        EXPECT_EQ(compare.out, expected);
        EXPECT_NE(compare.err.find(std::string(kBase) + ": 3 of 8 points faulted"), std::string::npos)
            << compare.err;
        EXPECT_NE(compare.err.find(std::string(kLongLap) + ": "), std::string::npos) << compare.err;
    }
    // The second engine differs from the first: the comparison is not one map twice.
    EXPECT_NE(expected.find(kLongLap), std::string::npos);
}

// Under --json each engine's object is what sweep --json prints for it, and the faults are
// counted over every engine; a CSV file is written alongside.
TEST_F(CompareCommand, JsonHoldsEachEnginesSweep) {
    const fs::path csv = dir / "compare.csv";
    const testsupport::CliRun compare =
        Run("compare", With({"-e", kLongLap, "-e", kBase, "--json", "--csv", csv.string()}, kPoints));
    ASSERT_EQ(compare.code, 0) << compare.err;
    const nlohmann::json json = nlohmann::json::parse(compare.out);
    ASSERT_EQ(json["engines"].size(), 2u);
    std::size_t faults = 0;
    const char* order[] = {kLongLap, kBase};  // as given
    for (std::size_t e = 0; e < 2; ++e) {
        const testsupport::CliRun sweep = Run("sweep", With({"-e", order[e], "--json"}, kPoints));
        ASSERT_EQ(sweep.code, 0) << sweep.err;
        nlohmann::json alone = nlohmann::json::parse(sweep.out);
        // The units of the figures, the same for every engine, are named once for all.
        EXPECT_EQ(json["units"], alone["units"]);
        alone.erase("units");
        EXPECT_EQ(json["engines"][e], alone) << order[e];
        faults += json["engines"][e]["faults"].get<std::size_t>();
    }
    EXPECT_EQ(faults, 6u);
    EXPECT_EQ(json["faults"], faults);
    const std::string text = testsupport::ReadText(csv);
    EXPECT_LT(text.find(kLongLap), text.find(kBase));  // the engines in the order given
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* message;  // part of what standard error says
};

class CompareExits : public CompareCommand, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CompareExits, CodeAndMessage) {
    const testsupport::CliRun run = Run("compare", GetParam().args);
    EXPECT_EQ(run.code, GetParam().code) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Nothing on standard output but, under --json, the error as an object.
    const auto& args = GetParam().args;
    if (std::find(args.begin(), args.end(), "--json") == args.end())
        EXPECT_TRUE(run.out.empty()) << run.out;
    else
        EXPECT_EQ(nlohmann::json::parse(run.out)["exit"], GetParam().code) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CompareExits,
    ::testing::Values(
        ExitCase{"OneEngine",
                 {"-e", kBase, "--speeds", "20", "--cutoffs", "25", "-t", "150"},
                 2,
                 "at least two engines"},
        ExitCase{"SameEngineTwice",
                 {"-e", kBase, "-e", kLongLap, "-e", kBase, "--speeds", "20", "--cutoffs", "25", "-t", "150"},
                 2,
                 "'Test 2-cyl loco' is given twice"},
        ExitCase{"LocomotiveAndStationaryEngine",
                 {"-e", kBase, "-e", "Mill engine", "--speeds", "20", "--cutoffs", "25", "-t", "150"},
                 2,
                 "do not compare"},
        ExitCase{"UnknownEngine",
                 {"-e", kBase, "-e", "Nobody", "--speeds", "20", "--cutoffs", "25", "-t", "150"},
                 1,
                 "Engine not found: 'Nobody'"},
        ExitCase{"BadSpeeds",
                 {"-e", kBase, "-e", kLongLap, "--speeds", "20,,40", "--cutoffs", "25", "-t", "150"},
                 2,
                 "--speeds"},
        ExitCase{"MoreCutoffsThanLineStyles",
                 {"-e", kBase, "-e", kLongLap, "--speeds", "20", "--cutoffs", "10:40:5", "-t", "150",
                  "--plot", "c.svg"},
                 2,
                 "at most 6 cut-offs"},
        ExitCase{"JsonAndCsvBothOnStdout",
                 {"-e", kBase, "-e", kLongLap, "--speeds", "20", "--cutoffs", "25", "-t", "150", "--json",
                  "--csv", "-"},
                 2,
                 "both write to standard output"},
        ExitCase{"CsvFolderMissing",
                 {"-e", kBase, "-e", kLongLap, "--speeds", "20", "--cutoffs", "25", "-t", "150", "--csv",
                  "/nonexistent/c.csv"},
                 1,
                 "Failed to write"}),
    testsupport::CaseName{});

#ifdef STEAMCARD_TEST_PLOT
// "--plot" draws both charts titled with the engines compared, each engine's curves in its
// own colour and each cut-off in its own line style, with a legend by engine and cut-off.
TEST_F(CompareCommand, PlotsEachEngineInItsOwnColour) {
    const fs::path file = dir / "compare.svg";
    const testsupport::CliRun run =
        Run("compare", {"-e", kBase, "-e", kLongLap, "--speeds", "20:60:20", "--cutoffs", "15,40", "-t",
                        "150", "--plot", file.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string svg = testsupport::ReadText(file);
    EXPECT_NE(svg.find("<title>Test 2-cyl loco vs Longer lap \u2014 cover 150 \u00b0C, blast coefficient "
                       "0.9</title>"),
              std::string::npos);
    std::size_t titles = 0;
    for (std::size_t at = svg.find(">Test 2-cyl loco vs Longer lap</text>"); at != std::string::npos;
         at = svg.find(">Test 2-cyl loco vs Longer lap</text>", at + 1))
        ++titles;
    EXPECT_EQ(titles, 2u) << "each chart titled with the engines";
    for (const char* legend : {">Engine</text>", ">Cut-off</text>", ">Longer lap</text>", ">40 %</text>"})
        EXPECT_NE(svg.find(legend), std::string::npos) << legend;
    // The first two engine colours, each drawn (curves and legend).
    for (const char* colour : {"stroke=\"#0072b2\"", "stroke=\"#d55e00\""})
        EXPECT_NE(svg.find(colour), std::string::npos) << colour;
    EXPECT_LT(svg.find(">IHP (hp)<"), svg.find(">Steam rate (lb per IHP-hour)<"));
}
#endif

}  // namespace
