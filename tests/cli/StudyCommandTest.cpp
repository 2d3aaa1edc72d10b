// steamcard-cli study in-process: every row equal, figure for figure, to the row of the
// map of an engine stored with that value (the map's rows are pinned to single runs), the
// JSON in the same order, and the refusals of what cannot be varied.
#include <gtest/gtest.h>

#ifdef STEAMCARD_TEST_PLOT
#include <QImage>
#endif

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/CsvText.h"
#include "library/EngineFields.h"
#include "sweep/Study.h"
#include "tests/support/CliRun.h"
#include "tests/support/Csv.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace {

constexpr const char* kLoco = "Test 2-cyl loco";

std::string Joined(const std::vector<double>& values) {
    std::string text;
    for (const double value : values) text += (text.empty() ? "" : ",") + ExactNumber(value);
    return text;
}

struct StudyCase {
    const char* name;
    const char* key;
    std::vector<double> values;
    std::vector<double> speeds;
    std::vector<double> cutoffs;
    const char* jobs;
};

class StudyRows : public ::testing::TestWithParam<StudyCase> {
  protected:
    testsupport::TempDir dir;
};

// The base engine and, stored beside it as "Variant 0", "Variant 1", ..., the engine
// derived with each value: the study of the base must give, row for row, the maps of the
// variants, with the value in front and the base's name in the engine column.
TEST_P(StudyRows, EveryRowIsThePointOfTheDerivedEngine) {
    const StudyCase& c = GetParam();
    const INDATA base = testsupport::TwoCylinderLoco(kLoco);
    const TEngineField& field = *FindEngineField(c.key);
    std::vector<INDATA> engines = {base};
    for (std::size_t k = 0; k < c.values.size(); ++k) {
        INDATA variant = StudyVariant(base, field, c.values[k]);
        SetRecordName(variant, "Variant " + std::to_string(k));
        engines.push_back(variant);
    }
    libtest::WriteEngines(dir / "eng_cyl.dat", engines);
    const std::vector<std::string> where = {
        "--speeds", Joined(c.speeds), "--cutoffs", Joined(c.cutoffs),  "-t", "150",
        "-j",       c.jobs,           "--dir",     dir.Path().string()};
    std::vector<std::string> args = {"study", "-e", kLoco, "--vary",
                                     std::string(c.key) + "=" + Joined(c.values)};
    args.insert(args.end(), where.begin(), where.end());
    std::vector<std::string> csvArgs = args;
    csvArgs.insert(csvArgs.end(), {"--csv", "-"});
    const testsupport::CliRun study = testsupport::Cli(csvArgs);
    ASSERT_EQ(study.code, 0) << study.err;
    const testsupport::CsvRows rows = testsupport::ReadCsv(study.out);

    const std::size_t perValue = c.speeds.size() * c.cutoffs.size();
    ASSERT_EQ(rows.size(), 1 + c.values.size() * perValue);
    std::size_t faults = 0;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
        std::vector<std::string> sweepArgs = {"sweep", "-e", "Variant " + std::to_string(k), "--csv", "-"};
        sweepArgs.insert(sweepArgs.end(), where.begin(), where.end());
        const testsupport::CliRun sweep = testsupport::Cli(sweepArgs);
        ASSERT_EQ(sweep.code, 0) << sweep.err;
        const testsupport::CsvRows map = testsupport::ReadCsv(sweep.out);
        ASSERT_EQ(map.size(), 1 + perValue);
        ASSERT_EQ(rows[0].size(), map[0].size() + 1);
        EXPECT_EQ(rows[0][0], c.key);
        for (std::size_t j = 0; j < perValue; ++j) {
            const std::vector<std::string>& row = rows[1 + k * perValue + j];
            const std::vector<std::string>& expected = map[1 + j];
            EXPECT_EQ(row[0], ExactNumber(c.values[k]));
            EXPECT_EQ(row[1], kLoco);
            faults += expected[6] == "fault";
            for (std::size_t col = 1; col < expected.size(); ++col)
                EXPECT_EQ(row[col + 1], expected[col])
                    << c.key << " = " << row[0] << ", row " << j << ", column " << map[0][col];
        }
    }

    // The JSON holds the same points in the same order.
    args.push_back("--json");
    const testsupport::CliRun json = testsupport::Cli(args);
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["vary"], c.key);
    EXPECT_EQ(doc["faults"], faults);
    ASSERT_EQ(doc["points"].size(), rows.size() - 1);
    for (std::size_t i = 0; i < doc["points"].size(); ++i) {
        const nlohmann::json& point = doc["points"][i];
        EXPECT_EQ(ExactNumber(point[c.key].get<double>()), rows[1 + i][0]);
        EXPECT_EQ(ExactNumber(point["speed"].get<double>()), rows[1 + i][2]);
        EXPECT_EQ(ExactNumber(point["cutoff_percent"].get<double>()), rows[1 + i][4]);
        EXPECT_EQ(point["status"], rows[1 + i][7]);
    }
}

// A real field on two workers, with speed 1 at 85 % (which faults in the calculation);
// an integer field; a value the input checks refuse (a piston of 0 in) and one the
// calculation faults on (a stroke of 0 in), each a fault of its rows.
INSTANTIATE_TEST_SUITE_P(
    Fields, StudyRows,
    ::testing::Values(StudyCase{"LapOnTwoWorkers", "lap_in", {0.875, 1.125, 1.375}, {1, 45}, {25, 85}, "2"},
                      StudyCase{"CylindersInteger", "nc", {1, 3}, {45}, {25}, "1"},
                      StudyCase{"PistonRefusedByTheChecks", "dp_in", {0, 18}, {30}, {25}, "2"},
                      StudyCase{"StrokeFaultsTheCalculation", "stroke_in", {0, 28}, {30}, {25}, "1"}),
    testsupport::CaseName());

struct RefusalCase {
    const char* name;
    const char* engine;
    const char* vary;
    int code;
    const char* message;
    std::vector<std::string> more = {};
};

class StudyRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StudyRefusals, AreNamedAndCalculateNothing) {
    const RefusalCase& c = GetParam();
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat",
                          {testsupport::TwoCylinderLoco(kLoco), testsupport::MillEngine("Mill")});
    std::vector<std::string> args = {"study",     "-e", c.engine, "--vary", c.vary,  "--speeds",         "45",
                                     "--cutoffs", "25", "-t",     "150",    "--dir", dir.Path().string()};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const testsupport::CliRun run = testsupport::Cli(args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StudyRefusals,
    ::testing::Values(RefusalCase{"UnknownKey", kLoco, "lap=1,2", 2,
                                  "'lap' is not a field a study can vary; the fields are lap_in"},
                      RefusalCase{"UnknownKeyMetric",
                                  kLoco,
                                  "lap=1,2",
                                  2,
                                  "'lap' is not a field a study can vary; the fields are lap_mm, lead_mm",
                                  {"--units", "metric"}},
                      RefusalCase{"FieldTheEngineDoesNotReadMetric",
                                  "Mill",
                                  "db_mm=100,120",
                                  2,
                                  "db_mm is not used by a stationary engine",
                                  {"--units", "metric"}},
                      RefusalCase{"KindOfEngine", kLoco, "loco=0,1", 2, "loco cannot be varied"},
                      RefusalCase{"FieldTheEngineDoesNotRead", "Mill", "db_in=4,5", 2,
                                  "db_in is not used by a stationary engine"},
                      RefusalCase{"IntegerFieldGivenAFraction", kLoco, "nc=2,2.5", 2,
                                  "'2.5' is not a valid integer value for nc"},
                      RefusalCase{"NoValues", kLoco, "lap_in", 2, "--vary: 'lap_in' is not KEY=LIST"},
                      RefusalCase{"BadList", kLoco, "lap_in=1:2:0", 2, "--vary: "},
                      RefusalCase{"PlotNotAPicture",
                                  kLoco,
                                  "lap_in=1",
                                  2,
                                  "'a.pdf' is not a .png or .svg file name",
                                  {"--plot", "a.pdf"}},
                      RefusalCase{"EngineNotFound", "Nobody", "lap_in=1", 1, "Engine not found: 'Nobody'"}),
    testsupport::CaseName());

#ifdef STEAMCARD_TEST_PLOT
// "--plot" draws the IHP chart above the steam-rate chart, each against the field's value.
TEST(StudyPlot, DrawsTheIhpAndSteamRateChartsAgainstTheValueWithoutADisplay) {
    testsupport::TempDir dir;
    libtest::WriteEngines(dir / "eng_cyl.dat", {testsupport::TwoCylinderLoco(kLoco)});
    for (const char* name : {"study.png", "study.svg"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = dir / name;
        const testsupport::CliRun run = testsupport::Cli(
            {"study", "-e", kLoco, "--vary", "lap_in=1,1.125,1.25", "--speeds", "30,60", "--cutoffs", "25",
             "-t", "150", "--dir", dir.Path().string(), "--plot", file.string()});
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string text = testsupport::ReadText(file);
        ASSERT_FALSE(text.empty());
        if (file.extension() == ".png") {
            const QImage image(QString::fromStdString(file.string()));
            ASSERT_FALSE(image.isNull());
            ASSERT_GT(image.height(), image.width());  // two charts one below the other
            const int half = image.height() / 2;
            EXPECT_TRUE(image.copy(0, 0, image.width(), half) != image.copy(0, half, image.width(), half));
            continue;
        }
        EXPECT_NE(
            text.find("<title>IHP against Steam lap (in) \u2014 Test 2-cyl loco \u2014 cover 150 \u00b0C, "
                      "blast coefficient 0.9</title>"),
            std::string::npos);
        const std::size_t ihp = text.find(">Indicated power (hp)<");
        const std::size_t steam = text.find(">Steam rate (lb/IHP-hour)<");
        ASSERT_NE(ihp, std::string::npos);
        ASSERT_NE(steam, std::string::npos);
        EXPECT_LT(ihp, steam);  // the IHP chart is drawn first, above
        // The legend of the operating points: the cut-off's colour, the speed's line.
        EXPECT_NE(text.find(">25 %<"), std::string::npos);
        EXPECT_NE(text.find(">60 mph<"), std::string::npos);
    }
}
#endif

}  // namespace
