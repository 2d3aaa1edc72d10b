// steamcard-cli in metric units: the figures of run are the imperial ones times the exact
// factors, a metric export imports back to the same engine file, the choice comes from
// --units or STEAMCARD_UNITS (a bad one is a bad argument), a results log is never mixed
// and the check messages give their lengths in mm.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/CsvText.h"
#include "base/Units.h"
#include "present/Figures.h"
#include "present/ResultsLog.h"
#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"
#include "tests/support/UnitsVariable.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Cli;
using testsupport::CliRun;
using testsupport::UnitsVariable;

constexpr TUnitSystem kMetric = TUnitSystem::Metric;

// A folder with the sample library as its engine file.
class MetricCli : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    }
    CliRun Run(std::vector<std::string> args) const {
        args.insert(args.end(), {"--dir", dir.Path().string()});
        return Cli(std::move(args));
    }
    testsupport::TempDir dir;
    const UnitsVariable noVariable{std::nullopt};
};

// One imperial unit in metric ones, from the definitions: the test's own arithmetic.
double Factor(TQuantity quantity) {
    switch (quantity) {
        case TQuantity::SteamFlow:
            return kKilogramsPerPound;
        case TQuantity::Power:
            return kWattsPerHorsepower / 1000;
        case TQuantity::SmallGaugePressure:
            return kKilopascalsPerPsi;
        case TQuantity::Pressure:
            return kKilopascalsPerPsi / 100;
        case TQuantity::Force:
            return kKilogramsPerPound * kStandardGravity / 1000;
        case TQuantity::SteamRate:
            return kKilogramsPerPound * 1000 / kWattsPerHorsepower;
        default:
            return 1;
    }
}

struct RunCase {
    std::string name;
    std::string engine;
    std::string speed, metricSpeed;  // as given: mph and km/h for a locomotive, rev/min both
    std::string speedUnit;
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

class MetricRun : public MetricCli, public ::testing::WithParamInterface<RunCase> {};

// The same point in both systems: every figure with a unit is the imperial one times the
// factor under its metric name and unit; the others are the same figures bit for bit.
TEST_P(MetricRun, FiguresAreTheImperialOnesTimesTheFactors) {
    const RunCase& c = GetParam();
    const CliRun imperial = Run({"run", "-e", c.engine, "-s", c.speed, "-c", "25", "-t", "180", "--json"});
    const CliRun metric = Run(
        {"run", "-e", c.engine, "-s", c.metricSpeed, "-c", "25", "-t", "180", "--json", "--units", "metric"});
    ASSERT_EQ(imperial.code, 0) << imperial.err;
    ASSERT_EQ(metric.code, 0) << metric.err;
    const json i = json::parse(imperial.out), m = json::parse(metric.out);
    EXPECT_EQ(m["inputs"]["speed_unit"], c.speedUnit);
    EXPECT_EQ(m["inputs"]["speed"].get<double>(), std::stod(c.metricSpeed));
    EXPECT_EQ(m["display"], i["display"]);
    std::size_t converted = 0;
    for (const char* table : {"results", "derived"})
        for (const TResultField& field : std::string(table) == "results" ? ResultFields() : DerivedFields()) {
            const std::string name(field.Name), metricName = field.NameIn(kMetric);
            SCOPED_TRACE(metricName);
            ASSERT_TRUE(m[table].contains(metricName));
            EXPECT_EQ(m["units"][metricName], std::string(field.UnitIn(kMetric)));
            if (i[table][name].is_null()) {
                EXPECT_TRUE(m[table][metricName].is_null());
                continue;
            }
            const double value = i[table][name].get<double>();
            if (!Converts(field.Quantity)) {
                EXPECT_EQ(m[table][metricName].get<double>(), value);
                continue;
            }
            ++converted;
            EXPECT_NE(metricName, name);
            EXPECT_DOUBLE_EQ(m[table][metricName].get<double>(), value * Factor(field.Quantity));
        }
    EXPECT_GE(converted, 8u);

    const CliRun text =
        Run({"run", "-e", c.engine, "-s", c.metricSpeed, "-c", "25", "-t", "180", "--units", "metric"});
    ASSERT_EQ(text.code, 0) << text.err;
    for (const char* unit : {" kg/h\n", " kW\n", " kg/kWh\n", " bar\n", " kPa g\n"})
        EXPECT_NE(text.out.find(unit), std::string::npos) << unit << " in\n" << text.out;
    for (const char* unit : {" lb/h\n", " hp\n", " psi\n", " psig\n", " mph\n"})
        EXPECT_EQ(text.out.find(unit), std::string::npos) << unit << " in\n" << text.out;
}

// 45 mph is 72.42048 km/h exactly; the double of it converts back to 45.
INSTANTIATE_TEST_SUITE_P(Engines, MetricRun,
                         ::testing::Values(RunCase{"Locomotive", "LMS Black Five 4-6-0", "45",
                                                   ExactNumber(45 * kKilometresPerMile), "km/h"},
                                           RunCase{"Stationary", "Mill engine 14x28 slide valve", "120",
                                                   "120", "rpm"}),
                         testsupport::CaseName());

struct ChoiceCase {
    std::string name;
    std::optional<std::string> variable;  // STEAMCARD_UNITS
    std::vector<std::string> args;        // after show's own
    int code;
    std::string shows;  // what the lap reads, or a part of the message on stderr
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class UnitsChoice : public MetricCli, public ::testing::WithParamInterface<ChoiceCase> {};

// --units wins over STEAMCARD_UNITS, which wins over imperial; a bad value either way is a
// bad argument that names the choices.
TEST_P(UnitsChoice, ComesFromTheOptionThenTheEnvironment) {
    const ChoiceCase& c = GetParam();
    const UnitsVariable variable(c.variable);
    std::vector<std::string> args = {"show", "-e", "LMS Black Five 4-6-0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Run(args);
    EXPECT_EQ(run.code, c.code) << run.err;
    if (c.code != 0) {
        EXPECT_NE(run.err.find(c.shows), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("imperial or metric"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        return;
    }
    const std::vector<std::string> lines = testsupport::Lines(run.out);
    ASSERT_GT(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[2], "Steam lap                      " + c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UnitsChoice,
    ::testing::Values(ChoiceCase{"Default", std::nullopt, {}, 0, "1.5 in"},
                      ChoiceCase{"Option", std::nullopt, {"--units", "metric"}, 0, "38.1 mm"},
                      ChoiceCase{"Variable", "metric", {}, 0, "38.1 mm"},
                      ChoiceCase{"EmptyVariable", "", {}, 0, "1.5 in"},
                      ChoiceCase{"OptionOverVariable", "metric", {"--units", "imperial"}, 0, "1.5 in"},
                      ChoiceCase{
                          "BadOption", std::nullopt, {"--units", "si"}, 2, "'si' is not a unit system"},
                      ChoiceCase{"BadVariable", "furlongs", {}, 2, "STEAMCARD_UNITS"},
                      ChoiceCase{"BadVariableOverruled", "furlongs", {"--units", "metric"}, 0, "38.1 mm"}),
    testsupport::CaseName());

struct ShownLineCase {
    std::string name;
    std::vector<std::string> args;    // after the engine and --dir
    std::vector<std::string> lines;   // the starts of lines of stdout
    std::vector<std::string> absent;  // parts no line of stdout or stderr holds
    friend void PrintTo(const ShownLineCase& c, std::ostream* os) { *os << c.name; }
};

class ShownLines : public MetricCli, public ::testing::WithParamInterface<ShownLineCase> {};

// What people read names metric units only in metric: the power is "Indicated power" in
// kW, an engine's converted fields carry the digits their stored values have, and the
// imperial texts stay as they were.
TEST_P(ShownLines, NameAndRoundTheFiguresForTheUnitsShown) {
    const ShownLineCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"-e", "LMS Black Five 4-6-0"});
    const CliRun run = Run(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = testsupport::Lines(run.out);
    for (const std::string& start : c.lines)
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.starts_with(start); }),
                  lines.end())
            << start << " in\n"
            << run.out;
    for (const std::string& part : c.absent)
        EXPECT_EQ((run.out + run.err).find(part), std::string::npos) << part << " in\n" << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ShownLines,
    ::testing::Values(
        ShownLineCase{"RunImperial",
                      {"run", "-s", "45", "-c", "25", "-t", "150"},
                      {"Indicated horsepower   "},
                      {"Indicated power"}},
        ShownLineCase{"RunMetric",
                      {"run", "-s", "72.42048", "-c", "25", "-t", "150", "--units", "metric"},
                      {"Indicated power        "},
                      {"horsepower"}},
        ShownLineCase{"ShowImperial",
                      {"show"},
                      {"Steam chest pressure           215 psig", "Wheel dia. (loco)              72 in"},
                      {}},
        ShownLineCase{"ShowMetric",
                      {"show", "--units", "metric"},
                      {"Steam chest pressure           14.82 bar g", "Steam lap                      38.1 mm",
                       "Effective perimeter of ports   638.302 mm", "Wheel dia. (loco)              1829 mm"},
                      {"14.8237"}}),
    testsupport::CaseName());

// The JSON of a metric show keeps every digit: read back, it gives the same record.
TEST_F(MetricCli, MetricShowJsonReadsBackToTheSameRecord) {
    const CliRun shown = Run({"show", "-e", "LMS Black Five 4-6-0", "--units", "metric", "--json"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("14.823728180311976"), std::string::npos) << shown.out;
    const fs::path file = dir / "one.json";
    testsupport::WriteText(file, "{\"engines\": [" + shown.out + "]}");
    testsupport::TempDir other;
    const CliRun imported = Cli({"import", file.string(), "--dir", other.Path().string(), "--replace"});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const CliRun back = Cli({"show", "-e", "LMS Black Five 4-6-0", "--json", "--dir", other.Path().string()});
    const CliRun original = Run({"show", "-e", "LMS Black Five 4-6-0", "--json"});
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(back.out, original.out);
}

// The whole library exported in metric and imported into an empty folder is the same file,
// byte for byte; in metric the keys name mm and bar g.
TEST_F(MetricCli, MetricExportImportsBackToTheSameFile) {
    for (const char* name : {"engines.csv", "engines.json"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / name;
        const CliRun exported = Run({"export", "--units", "metric", "-o", file.string()});
        ASSERT_EQ(exported.code, 0) << exported.err;
        const std::string text = testsupport::ReadText(file);
        EXPECT_NE(text.find("lap_mm"), std::string::npos);
        EXPECT_NE(text.find("po_bar_g"), std::string::npos);
        EXPECT_EQ(text.find("_in"), std::string::npos);

        testsupport::TempDir other;
        const CliRun imported = Cli({"import", file.string(), "--dir", other.Path().string(), "--replace"});
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(libtest::ReadBytes(other / "eng_cyl.dat"), libtest::ReadBytes(dir / "eng_cyl.dat"));
    }
}

// A log names its units in its header and takes rows of those units only: a row of the
// other units is refused (exit 1) and the log keeps its bytes.
TEST_F(MetricCli, ResultsLogIsNeverMixed) {
    const std::vector<std::string> point = {
        "run", "-e", "Mill engine 14x28 slide valve", "-s", "120", "-c", "25", "-t", "180"};
    for (const TUnitSystem units : {TUnitSystem::Imperial, kMetric}) {
        const std::string own(UnitSystemName(units));
        const std::string other(UnitSystemName(units == kMetric ? TUnitSystem::Imperial : kMetric));
        SCOPED_TRACE(own);
        const fs::path log = dir / (own + ".csv");
        auto args = point;
        args.insert(args.end(), {"--log", log.string(), "--units", own});
        ASSERT_EQ(Run(args).code, 0);
        ASSERT_EQ(Run(args).code, 0);
        const std::string before = testsupport::ReadText(log);
        const std::vector<std::string> lines = testsupport::Lines(before);
        ASSERT_EQ(lines.size(), 3u) << before;
        EXPECT_EQ(lines[0], ResultsLogHeader(units));
        EXPECT_NE(lines[0].find(FindResultField("Stcons")->NameIn(units)), std::string::npos) << lines[0];

        args.back() = other;
        const CliRun mixed = Run(args);
        EXPECT_EQ(mixed.code, 1);
        EXPECT_NE(mixed.err.find("holds " + own + " figures"), std::string::npos) << mixed.err;
        EXPECT_EQ(testsupport::ReadText(log), before);
    }
}

// A refusal gives the valve gear's lengths and an engine's limits in the units shown.
TEST_F(MetricCli, CheckMessagesGiveLengthsInTheUnitsShown) {
    for (const char* command : {"run", "events"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command,   "-e",    "LMS Black Five 4-6-0", "-c", "1",
                                         "--units", "metric"};
        if (std::string(command) == "run")
            args.insert(args.end(), {"-s", "45", "-t", "180"});
        const CliRun run = Run(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("for this valve gear (steam lap 38.1 mm, lead 6.35 mm)"), std::string::npos)
            << run.err;
    }
}

// A warning on the inputs gives the steam-chest pressure in the units shown.
TEST(MetricWarnings, GiveTheChestPressureInTheUnitsShown) {
    testsupport::TempDir dir;
    INDATA wet = testsupport::TwoCylinderLoco("Wet");
    wet.suptemp = 150;  // below saturation at 200 psig
    libtest::WriteEngines(dir / "eng_cyl.dat", {wet});
    const UnitsVariable noVariable(std::nullopt);
    for (const auto& [units, pressure] :
         {std::pair<std::string, std::string>{"imperial", " at 200 psig)"},
          std::pair<std::string, std::string>{"metric", " at 13.7895 bar g)"}}) {
        const CliRun run = Cli({"run", "-e", "Wet", "-s", "30", "-c", "25", "-t", "150", "--units", units,
                                "--dir", dir.Path().string()});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.err.find(pressure + ": calculated as it stands"), std::string::npos) << run.err;
    }
}

// The valve gear's lengths are the imperial ones in mm, under keys that say so.
TEST_F(MetricCli, EventsGiveLengthsInMillimetres) {
    const CliRun imperial = Run({"events", "-e", "LMS Black Five 4-6-0", "-c", "25", "--json"});
    const CliRun metric =
        Run({"events", "-e", "LMS Black Five 4-6-0", "-c", "25", "--json", "--units", "metric"});
    ASSERT_EQ(imperial.code, 0) << imperial.err;
    ASSERT_EQ(metric.code, 0) << metric.err;
    const json i = json::parse(imperial.out), m = json::parse(metric.out);
    std::size_t lengths = 0;
    for (const auto& [key, value] : i.items()) {
        if (!key.ends_with("_in"))
            continue;
        ++lengths;
        const std::string mm = key.substr(0, key.size() - 3) + "_mm";
        ASSERT_TRUE(m.contains(mm)) << mm;
        EXPECT_DOUBLE_EQ(m[mm].get<double>(), value.get<double>() * kMillimetresPerInch) << mm;
        EXPECT_FALSE(m.contains(key)) << key;
    }
    EXPECT_EQ(lengths, 7u);
    EXPECT_EQ(m["front"], i["front"]);
    EXPECT_EQ(m["advance_deg"], i["advance_deg"]);
}

}  // namespace
