// steamcard-cli sweep in-process: CSV and JSON equal to the core's map, faults as rows,
// the exit codes, and the charts drawn to a file without a display.
#include <gtest/gtest.h>

#ifdef STEAMCARD_TEST_PLOT
#include <QImage>
#endif
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "sweep/Sweep.h"
#include "tests/support/CliRun.h"
#include "tests/support/Csv.h"
#include "tests/support/FileText.h"
#include "tests/support/PublishedNames.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadText;

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

double Read(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

class SweepCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        const INDATA records[] = {testsupport::TwoCylinderLoco("Test 2-cyl loco"), testsupport::MillEngine()};
        std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(records, sizeof(INDATA), std::size(records), file), std::size(records));
        std::fclose(file);
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"sweep", "--dir", dir.Path().string()});
        return testsupport::RunCliCapturing(std::move(args), out, err);
    }
    // The map the command should have made, from the core itself.
    std::vector<TPointResult> CoreMap(std::vector<double> speeds, std::vector<double> cutoffs) const {
        TSweepPlan plan;
        plan.Engine = testsupport::TwoCylinderLoco("Test 2-cyl loco");
        plan.Speeds = std::move(speeds);
        plan.CutoffPercent = std::move(cutoffs);
        plan.TcoverC = 150;
        plan.Cb = 0.9;
        TSweepOptions options;
        options.SteamTableDir = fs::path(STEAMCARD_SOURCE_DIR) / "data";
        return RunSweep(plan, options);
    }

    testsupport::TempDir dir;
    std::string out, err;
};

// Speeds 0 (refused by the input checks) and 1 (85 % faults in the calculation) among
// ordinary points, on one and on two worker threads.
TEST_F(SweepCommand, CsvOnStandardOutputEqualsTheCoresMap) {
    const std::vector<TPointResult> core = CoreMap({0, 1, 30}, {15, 85});
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        ASSERT_EQ(Run({"-e", "Test 2-cyl loco", "--speeds", "0,1,30", "--cutoffs", "15,85", "-t", "150",
                       "--csv", "-", "--jobs", jobs}),
                  0)
            << err;
        const testsupport::CsvRows rows = testsupport::ReadCsv(out);
        ASSERT_EQ(rows.size(), 1 + core.size());
        const std::vector<std::string>& header = rows[0];
        EXPECT_EQ(header[0], "engine");
        EXPECT_EQ(header[8], "passes");
        EXPECT_EQ(header[header.size() - 2], "steam_rate_lb_per_ihp_h");
        EXPECT_EQ(header.back(), "mep_psi");
        std::size_t faults = 0;
        for (std::size_t i = 0; i < core.size(); ++i) {
            const std::vector<std::string>& row = rows[i + 1];
            ASSERT_EQ(row.size(), header.size());
            EXPECT_EQ(row[0], "Test 2-cyl loco");
            EXPECT_EQ(Read(row[1]), core[i].Speed);
            EXPECT_EQ(Read(row[3]), core[i].CutoffPercent);
            EXPECT_EQ(row[8], std::to_string(core[i].Passes));
            if (core[i].Status != TPointStatus::Ok) {
                ++faults;
                EXPECT_EQ(row[6], "fault");
                EXPECT_EQ(row[7], core[i].Message);
                continue;
            }
            EXPECT_EQ(row[6], "ok");
            for (std::size_t c = 9; c < header.size(); ++c) {
                const TResultField* field = testsupport::FieldNamed(header[c]);
                ASSERT_NE(field, nullptr) << header[c];
                EXPECT_EQ(Bits(Read(row[c])), Bits(PointValue(core[i], field->Key))) << header[c];
            }
        }
        EXPECT_EQ(faults, 3u);
        EXPECT_NE(err.find("3 of 6 points faulted"), std::string::npos) << err;
        EXPECT_EQ(rows[1][7], "Speed must be greater than 0");
    }
}

TEST_F(SweepCommand, JsonAndCsvFile) {
    const fs::path csv = dir / "map.csv";
    ASSERT_EQ(Run({"-e", "Test 2-cyl loco", "--speeds", "20:40:20", "--cutoffs", "25", "-t", "150", "--json",
                   "--csv", csv.string()}),
              0)
        << err;
    const std::vector<TPointResult> core = CoreMap({20, 40}, {25});
    const nlohmann::json json = nlohmann::json::parse(out);
    EXPECT_EQ(json["engine"], "Test 2-cyl loco");
    EXPECT_EQ(json["speed_unit"], "mph");
    EXPECT_EQ(json["faults"], 0);
    ASSERT_EQ(json["points"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const nlohmann::json& point = json["points"][i];
        EXPECT_EQ(point["status"], "ok");
        EXPECT_EQ(Bits(point["results"]["indicated_power_hp"].get<double>()),
                  Bits(PointValue(core[i], "Ihp")));
        EXPECT_EQ(Bits(point["steam_rate_lb_per_ihp_h"].get<double>()),
                  Bits(PointValue(core[i], "SteamRate")));
        EXPECT_EQ(point["results"]["passes"], core[i].Passes);
    }
    EXPECT_EQ(testsupport::ReadCsv(ReadText(csv)).size(), 3u);
}

// A point whose cylinders absorb power keeps its figures with its warnings: on standard
// error with the point named, and in the JSON with no steam rate or efficiency.
TEST_F(SweepCommand, PointsWithFiguresNoEngineCanDeliverAreWarned) {
    ASSERT_EQ(Run({"-e", "Test 2-cyl loco", "--speeds", "45,200", "--cutoffs", "20", "-t", "150", "--json"}),
              0)
        << err;
    const std::vector<TPointResult> core = CoreMap({45, 200}, {20});
    ASSERT_TRUE(core[0].Warnings.empty());
    // The figures' warning first; the passes at 200 mph also leave them unsettled.
    ASSERT_FALSE(core[1].Warnings.empty());
    std::string expected;
    for (const std::string& warning : core[1].Warnings)
        expected += "warning: 200 mph, cut-off 20 %: " + warning + "\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(core[1].Warnings[0].rfind("Indicated horsepower is -", 0), 0u) << core[1].Warnings[0];

    const nlohmann::json json = nlohmann::json::parse(out);
    EXPECT_EQ(json["faults"], 0);
    ASSERT_EQ(json["points"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const nlohmann::json& point = json["points"][i];
        const bool meaningful = core[i].Warnings.empty();
        EXPECT_EQ(point["warnings"], nlohmann::json(core[i].Warnings));
        EXPECT_EQ(point["status"], "ok");
        EXPECT_EQ(point["results"]["efficiency_percent"].is_null(), !meaningful);
        EXPECT_EQ(point["steam_rate_lb_per_ihp_h"].is_null(), !meaningful);
        EXPECT_EQ(Bits(point["results"]["indicated_power_hp"].get<double>()),
                  Bits(PointValue(core[i], "Ihp")));
    }
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int code;
};

class SweepExits : public SweepCommand, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(SweepExits, CodeAndMessage) {
    EXPECT_EQ(Run(GetParam().args), GetParam().code) << err;
    EXPECT_FALSE(err.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SweepExits,
    ::testing::Values(
        ExitCase{"UnknownEngine", {"-e", "Nobody", "--speeds", "20", "--cutoffs", "25", "-t", "150"}, 1},
        ExitCase{
            "BadSpeedList", {"-e", "Mill engine", "--speeds", "20,,40", "--cutoffs", "25", "-t", "150"}, 2},
        ExitCase{"ZeroStep", {"-e", "Mill engine", "--speeds", "20:40:0", "--cutoffs", "25", "-t", "150"}, 2},
        ExitCase{"BadCutoffs", {"-e", "Mill engine", "--speeds", "20", "--cutoffs", "x", "-t", "150"}, 2},
        ExitCase{"NoCutoffs", {"-e", "Mill engine", "--speeds", "20", "-t", "150"}, 2},
        ExitCase{"ZeroJobs",
                 {"-e", "Mill engine", "--speeds", "20", "--cutoffs", "25", "-t", "150", "--jobs", "0"},
                 2},
        ExitCase{"SpeedsNotGiven", {"-e", "Mill engine", "--cutoffs", "25", "-t", "150"}, 2},
        ExitCase{"PlotNotAPicture",
                 {"-e", "Mill engine", "--speeds", "20", "--cutoffs", "25", "-t", "150", "--plot", "a.pdf"},
                 2},
        ExitCase{
            "JsonAndCsvBothOnStdout",
            {"-e", "Mill engine", "--speeds", "20", "--cutoffs", "25", "-t", "150", "--json", "--csv", "-"},
            2},
        ExitCase{"CsvFolderMissing",
                 {"-e", "Mill engine", "--speeds", "20", "--cutoffs", "25", "-t", "150", "--csv",
                  "/nonexistent/m.csv"},
                 1}),
    testsupport::CaseName{});

#ifdef STEAMCARD_TEST_PLOT
// "--plot" draws what its help promises: the IHP chart above the steam-rate chart, each
// titled with the engine, the cover temperature and the blast coefficient.
TEST_F(SweepCommand, PlotsTheIhpAndSteamRateChartsWithoutADisplay) {
    const std::string title = "Test 2-cyl loco \u2014 cover 150 \u00b0C, blast coefficient 0.85";
    for (const char* name : {"map.png", "map.svg"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / name;
        ASSERT_EQ(Run({"-e", "Test 2-cyl loco", "--speeds", "10:50:20", "--cutoffs", "20,40", "-t", "150",
                       "--cb", "0.85", "--plot", file.string()}),
                  0)
            << err;
        const std::string text = ReadText(file);
        ASSERT_FALSE(text.empty());
        if (file.extension() == ".png") {
            const QImage image(QString::fromStdString(file.string()));
            ASSERT_FALSE(image.isNull());
            ASSERT_GT(image.height(), image.width());  // two charts one below the other
            const int half = image.height() / 2;
            EXPECT_TRUE(image.copy(0, 0, image.width(), half) != image.copy(0, half, image.width(), half))
                << "the same chart twice";
            continue;
        }
        EXPECT_NE(text.find("<title>" + title + "</title>"), std::string::npos);
        std::size_t titles = 0;
        const std::string shown = ">" + title + "</text>";
        for (std::size_t at = text.find(shown); at != std::string::npos; at = text.find(shown, at + 1))
            ++titles;
        EXPECT_EQ(titles, 2u) << "each chart titled";
        const std::size_t ihp = text.find(">IHP (hp)<");
        const std::size_t steam = text.find(">Steam rate (lb per IHP-hour)<");
        ASSERT_NE(ihp, std::string::npos);
        ASSERT_NE(steam, std::string::npos);
        EXPECT_LT(ihp, steam);  // the IHP chart is drawn first, above
    }
}
#endif

}  // namespace
