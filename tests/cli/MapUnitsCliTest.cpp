// The map commands in metric units: sweep, compare, study, envelope and optimise given the
// same points in km/h, mm, kg/h and kW calculate the same figures as in imperial units, bit
// for bit, and print them times the exact factors under their metric names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Units.h"
#include "calc/ResultFields.h"
#include "tests/support/CliRun.h"
#include "tests/support/Csv.h"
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

constexpr const char* kBlackFive = "LMS Black Five 4-6-0";
constexpr const char* kCastle = "GWR Castle 4-6-0";
constexpr const char* kMill = "Mill engine 14x28 slide valve";

// One imperial unit in metric ones, from the definitions: the test's own arithmetic.
constexpr double kMph = 1.609344;
constexpr double kInch = 25.4;
constexpr double kPound = 0.45359237;
constexpr double kHorsepower = 0.74569987158227022;

double Factor(TQuantity quantity) {
    switch (quantity) {
        case TQuantity::Length:
            return kInch;
        case TQuantity::SteamFlow:
            return kPound;
        case TQuantity::Power:
            return kHorsepower;
        case TQuantity::SmallGaugePressure:
            return 6.894757293168361;
        case TQuantity::GaugePressure:
        case TQuantity::Pressure:
            return 0.06894757293168361;
        case TQuantity::Force:
            return kPound * 9.80665 / 1000;
        case TQuantity::SteamRate:
            return kPound / kHorsepower;
        case TQuantity::LocoSpeed:
            return kMph;
        default:
            return 1;
    }
}

// A name of the imperial output and what it becomes in metric: its name and the factor of
// its numbers (1: the same number, bit for bit).
struct Conversion {
    std::string metric;
    double factor = 1;
};

struct MapCase {
    std::string name;
    std::vector<std::string> imperial, metric;  // the same points, each after the command
    bool loco = true;
    // Names beyond the figures', the speed's and the unit texts': lap_in, steam_supply_lb_per_h.
    std::map<std::string, Conversion> renamed = {};
    friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }
};

class MetricOutput : public ::testing::TestWithParam<MapCase> {
  protected:
    void SetUp() override {
        fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    }
    CliRun Run(std::vector<std::string> args) const {
        args.insert(args.end(), {"--dir", dir.Path().string(), "-j", "2"});
        return Cli(std::move(args));
    }

    // Every published figure, the speed and the case's names.
    std::map<std::string, Conversion> Conversions(const MapCase& c) const {
        std::map<std::string, Conversion> conversions = c.renamed;
        for (const auto fields : {ResultFields(), DerivedFields()})
            for (const TResultField& field : fields)
                conversions[std::string(field.Name)] = {field.NameIn(TUnitSystem::Metric),
                                                        Factor(field.Quantity)};
        conversions["speed"] = {"speed", c.loco ? kMph : 1};
        return conversions;
    }
    Conversion Of(const std::map<std::string, Conversion>& conversions, const std::string& name) const {
        const auto found = conversions.find(name);
        return found != conversions.end() ? found->second : Conversion{name, 1};
    }
    // A text of the imperial output as metric prints it.
    static std::string MetricText(const std::string& text) {
        static const std::map<std::string, std::string> texts = {{"mph", "km/h"}, {"lap_in", "lap_mm"}};
        const auto found = texts.find(text);
        return found != texts.end() ? found->second : text;
    }

    // `m` is `i` in metric: a number times its factor, or the same bits when the factor
    // is 1; a text as MetricText gives it; every object key renamed by `conversions`. A
    // key's factor goes to the numbers of its value, but an object's members take their
    // own: optimise's "start" is a number of "vary" and an object at the top.
    void ExpectConverted(const json& i, const json& m, double factor,
                         const std::map<std::string, Conversion>& conversions, const std::string& where) {
        if (i.is_object()) {
            ASSERT_TRUE(m.is_object()) << where;
            EXPECT_EQ(m.size(), i.size()) << where;
            for (const auto& [key, value] : i.items()) {
                const Conversion conversion = Of(conversions, key);
                ASSERT_TRUE(m.contains(conversion.metric))
                    << where << conversion.metric << " in " << m.dump();
                ExpectConverted(value, m[conversion.metric], conversion.factor, conversions,
                                where + conversion.metric + "/");
            }
        } else if (i.is_array()) {
            ASSERT_TRUE(m.is_array()) << where;
            ASSERT_EQ(m.size(), i.size()) << where;
            for (std::size_t k = 0; k < i.size(); ++k)
                ExpectConverted(i[k], m[k], factor, conversions, where + std::to_string(k) + "/");
        } else if (i.is_number() && factor != 1) {
            ASSERT_TRUE(m.is_number()) << where;
            EXPECT_DOUBLE_EQ(m.get<double>(), i.get<double>() * factor) << where;
            ++converted;
        } else if (i.is_string()) {
            EXPECT_EQ(m, MetricText(i.get<std::string>())) << where;
        } else {
            EXPECT_EQ(m, i) << where;
        }
    }

    testsupport::TempDir dir;
    const UnitsVariable noVariable{std::nullopt};
    std::size_t converted = 0;
};

// The published figure of a name in `system`, or null for a name that is not one's.
const TResultField* FigureNamed(const std::string& name, TUnitSystem system) {
    for (const auto fields : {ResultFields(), DerivedFields()})
        for (const TResultField& field : fields)
            if (field.NameIn(system) == name)
                return &field;
    return nullptr;
}

// Every figure name anywhere in `value` (the names of its objects' members).
void CollectFigureNames(const json& value, TUnitSystem system, std::set<std::string>& names) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (FigureNamed(key, system) != nullptr)
                names.insert(key);
            CollectFigureNames(member, system, names);
        }
    } else if (value.is_array()) {
        for (const json& item : value) CollectFigureNames(item, system, names);
    }
}

// The "units" object names the unit of every figure the JSON publishes, and of nothing else.
void ExpectUnitsOfEveryFigure(json output, TUnitSystem system) {
    ASSERT_TRUE(output.contains("units"));
    const json units = output["units"];
    output.erase("units");
    std::set<std::string> published;
    CollectFigureNames(output, system, published);
    std::set<std::string> named;
    for (const auto& [name, unit] : units.items()) {
        named.insert(name);
        const TResultField* field = FigureNamed(name, system);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(unit, std::string(field->UnitIn(system))) << name;
    }
    EXPECT_EQ(named, published);
    EXPECT_EQ(units.value(UnitName("indicated_power_hp", TQuantity::Power, system), ""),
              system == TUnitSystem::Metric ? "kW" : "hp");
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// --json in both systems: the metric object is the imperial one with every figure, speed
// and value converted under its metric name; every other number is the same, bit for bit.
class MetricJson : public MetricOutput {};
class MetricCsv : public MetricOutput {};

TEST_P(MetricJson, IsTheImperialOneConverted) {
    const MapCase& c = GetParam();
    const CliRun imperial = Run(With(c.imperial, {"--json"}));
    const CliRun metric = Run(With(c.metric, {"--json", "--units", "metric"}));
    ASSERT_EQ(imperial.code, 0) << imperial.err;
    ASSERT_EQ(metric.code, 0) << metric.err;
    json i = json::parse(imperial.out), m = json::parse(metric.out);
    // The units of the figures are checked on their own: their texts are not converted by name.
    ExpectUnitsOfEveryFigure(i, TUnitSystem::Imperial);
    ExpectUnitsOfEveryFigure(m, TUnitSystem::Metric);
    i.erase("units");
    m.erase("units");
    ExpectConverted(i, m, 1, Conversions(c), "/");
    EXPECT_GE(converted, 10u);
    EXPECT_EQ(metric.out.find("_lb"), std::string::npos);
    EXPECT_EQ(metric.out.find("_hp"), std::string::npos);
}

// --csv - in both systems: the same columns under their metric names, each cell converted
// (a speed given in km/h as it was given), every other cell the same text.
TEST_P(MetricCsv, IsTheImperialOneConverted) {
    const MapCase& c = GetParam();
    const CliRun imperial = Run(With(c.imperial, {"--csv", "-"}));
    const CliRun metric = Run(With(c.metric, {"--csv", "-", "--units", "metric"}));
    ASSERT_EQ(imperial.code, 0) << imperial.err;
    ASSERT_EQ(metric.code, 0) << metric.err;
    const testsupport::CsvRows i = testsupport::ReadCsv(imperial.out), m = testsupport::ReadCsv(metric.out);
    ASSERT_EQ(m.size(), i.size());
    ASSERT_GE(i.size(), 2u);
    const std::map<std::string, Conversion> conversions = Conversions(c);
    ASSERT_EQ(m[0].size(), i[0].size());
    for (std::size_t column = 0; column < i[0].size(); ++column) {
        const Conversion conversion = Of(conversions, i[0][column]);
        EXPECT_EQ(m[0][column], conversion.metric);
        for (std::size_t row = 1; row < i.size(); ++row) {
            SCOPED_TRACE(conversion.metric + " of row " + std::to_string(row));
            const std::string &imperialCell = i[row][column], &metricCell = m[row][column];
            if (conversion.factor == 1 || imperialCell.empty()) {
                EXPECT_EQ(metricCell, MetricText(imperialCell));
                continue;
            }
            EXPECT_DOUBLE_EQ(std::stod(metricCell), std::stod(imperialCell) * conversion.factor);
            ++converted;
        }
    }
    EXPECT_GE(converted, 10u);
}

const std::vector<std::string> kTemperature = {"-t", "180"};

// 45 and 60 mph are 72.42048 and 96.56064 km/h exactly; 1.125 and 1.5 in are 28.575 and
// 38.1 mm, 1 and 2 in 25.4 and 50.8 mm; 20000 lb/h is 9071.8474 kg/h; 1000 hp is
// 745.69987158227022 kW.
const std::vector<MapCase> kMapCases = {
    MapCase{"Sweep",
            {"sweep", "-e", kBlackFive, "--speeds", "45,60", "--cutoffs", "25,40", "-t", "180"},
            {"sweep", "-e", kBlackFive, "--speeds", "72.42048,96.56064", "--cutoffs", "25,40", "-t", "180"}},
    MapCase{"SweepStationary",
            {"sweep", "-e", kMill, "--speeds", "60,120", "--cutoffs", "25", "-t", "180"},
            {"sweep", "-e", kMill, "--speeds", "60,120", "--cutoffs", "25", "-t", "180"},
            false},
    MapCase{"Compare",
            {"compare", "-e", kBlackFive, "-e", kCastle, "--speeds", "60", "--cutoffs", "20,30", "-t", "180"},
            {"compare", "-e", kBlackFive, "-e", kCastle, "--speeds", "96.56064", "--cutoffs", "20,30", "-t",
             "180"}},
    MapCase{"Study",
            {"study", "-e", kBlackFive, "--vary", "lap_in=1.125,1.5", "--speeds", "45", "--cutoffs", "25",
             "-t", "180"},
            {"study", "-e", kBlackFive, "--vary", "lap_mm=28.575,38.1", "--speeds", "72.42048", "--cutoffs",
             "25", "-t", "180"},
            true,
            {{"lap_in", {"lap_mm", kInch}}, {"values", {"values", kInch}}}},
    // The key names the units of its values, whatever the units shown.
    MapCase{"StudyKeyInInches",
            {"study", "-e", kBlackFive, "--vary", "lap_in=1.125,1.5", "--speeds", "45", "--cutoffs", "25",
             "-t", "180"},
            {"study", "-e", kBlackFive, "--vary", "lap_in=1.125,1.5", "--speeds", "72.42048", "--cutoffs",
             "25", "-t", "180"},
            true,
            {{"lap_in", {"lap_mm", kInch}}, {"values", {"values", kInch}}}},
    MapCase{
        "Envelope",
        {"envelope", "-e", kBlackFive, "--steam", "20000", "--speeds", "45,60", "-t", "180"},
        {"envelope", "-e", kBlackFive, "--steam", "9071.8474", "--speeds", "72.42048,96.56064", "-t", "180"},
        true,
        {{"steam_supply_lb_per_h", {"steam_supply_kg_per_h", kPound}}}},
    MapCase{"OptimiseSteamRate",
            {"optimise", "-e", kBlackFive, "--bounds", "lap_in=1:2", "--duty", "45:25,60:20:2", "--objective",
             "steam-rate", "--max-evals", "6", "-t", "180"},
            {"optimise", "-e", kBlackFive, "--bounds", "lap_mm=25.4:50.8", "--duty",
             "72.42048:25,96.56064:20:2", "--objective", "steam-rate", "--max-evals", "6", "-t", "180"},
            true,
            {{"low", {"low", kInch}},
             {"high", {"high", kInch}},
             {"start", {"start", kInch}},
             {"optimum", {"optimum", kInch}},
             {"power_change_hp", {"power_change_kw", kHorsepower}}}},
    MapCase{
        "OptimiseSteamForPower",
        {"optimise", "-e", kBlackFive, "--bounds", "lap_in=1:2", "--duty", "45:1000", "--objective",
         "steam-for-power", "--max-evals", "4", "-t", "180"},
        {"optimise", "-e", kBlackFive, "--bounds", "lap_mm=25.4:50.8", "--duty",
         "72.42048:745.69987158227022", "--objective", "steam-for-power", "--max-evals", "4", "-t", "180"},
        true,
        {{"low", {"low", kInch}},
         {"high", {"high", kInch}},
         {"start", {"start", kInch}},
         {"optimum", {"optimum", kInch}},
         {"target_power_hp", {"target_power_kw", kHorsepower}},
         {"power_change_hp", {"power_change_kw", kHorsepower}}}}};

// Every command prints JSON; optimise writes no CSV.
INSTANTIATE_TEST_SUITE_P(Commands, MetricJson, ::testing::ValuesIn(kMapCases), testsupport::CaseName());
INSTANTIATE_TEST_SUITE_P(Commands, MetricCsv, ::testing::ValuesIn(kMapCases.begin(), kMapCases.end() - 2),
                         testsupport::CaseName());

struct TableCase {
    std::string name;
    std::vector<std::string> args;  // --units metric added
    std::string heading;            // the table's first line
    std::string firstRow;           // the start of its second
    friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

class MetricTable : public ::testing::TestWithParam<TableCase> {};

// The table for people names its metric units in the headings, which stay above their
// columns, and shows a speed as it was given.
TEST_P(MetricTable, HeadingsNameMetricUnits) {
    const TableCase& c = GetParam();
    testsupport::TempDir dir;
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    const UnitsVariable noVariable(std::nullopt);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--units", "metric", "--dir", dir.Path().string()});
    const CliRun run = Cli(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = testsupport::Lines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], c.heading);
    EXPECT_EQ(lines[1].substr(0, c.firstRow.size()), c.firstRow);
    for (const char* imperial : {"mph", "psi", "lb", "IHP"})
        EXPECT_EQ(run.out.find(imperial), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MetricTable,
    ::testing::Values(
        TableCase{
            "Sweep",
            {"sweep", "-e", kBlackFive, "--speeds", "80", "--cutoffs", "25", "-t", "180"},
            "speed km/h cut-off % IP kW     kg/kWh        efficiency  MEP bar   TE kN     blast kPa g passes",
            "80         25        835.1     8.860     "},
        TableCase{
            "Study",
            {"study", "-e", kBlackFive, "--vary", "lap_mm=28.575", "--speeds", "80", "--cutoffs", "25", "-t",
             "180"},
            "lap_mm    speed km/h cut-off % IP kW     kg/kWh        efficiency  MEP bar   TE kN     blast "
            "kPa g passes",
            "28.575    80         25        766.6     "},
        TableCase{"Envelope",
                  {"envelope", "-e", kBlackFive, "--steam", "10000", "--speeds", "80", "-t", "180"},
                  "speed km/h cut-off % IP kW     kg/kWh        TE kN     steam kg/h  points",
                  "80         32.71     1,058     9.447     "}),
    testsupport::CaseName());

// STEAMCARD_UNITS=metric is --units metric for the map commands as for the others; the
// option wins over it.
TEST(MetricMapChoice, ComesFromTheEnvironmentUnlessGiven) {
    testsupport::TempDir dir;
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    const std::vector<std::string> sweep = {
        "sweep", "-e",  kBlackFive, "--speeds", "80",    "--cutoffs",        "25",
        "-t",    "180", "--csv",    "-",        "--dir", dir.Path().string()};
    std::string byOption, byVariable, overruled;
    {
        const UnitsVariable none(std::nullopt);
        byOption = Cli(With(sweep, {"--units", "metric"})).out;
    }
    {
        const UnitsVariable metric("metric");
        byVariable = Cli(sweep).out;
        overruled = Cli(With(sweep, {"--units", "imperial"})).out;
    }
    EXPECT_NE(byOption.find(",km/h,"), std::string::npos) << byOption;
    EXPECT_EQ(byVariable, byOption);
    EXPECT_NE(overruled.find(",mph,"), std::string::npos) << overruled;
}

// A bad supply is refused in the units it was given in.
TEST(MetricMapChoice, EnvelopeRefusesASupplyInItsUnits) {
    testsupport::TempDir dir;
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    const UnitsVariable none(std::nullopt);
    for (const auto& [units, unit] :
         {std::pair<std::string, std::string>{"imperial", "lb/h"}, {"metric", "kg/h"}}) {
        const CliRun run = Cli({"envelope", "-e", kBlackFive, "--steam", "0", "--speeds", "80", "-t", "180",
                                "--units", units, "--dir", dir.Path().string()});
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("number of " + unit + " greater than 0"), std::string::npos) << run.err;
    }
}

// The warnings on a map's inputs give the steam-chest pressure in the units shown.
TEST(MetricMapChoice, InputWarningsGiveTheUnitsShown) {
    testsupport::TempDir dir;
    INDATA wet = testsupport::TwoCylinderLoco("Wet");
    wet.suptemp = 150;  // below saturation at 200 psig
    libtest::WriteEngines(dir / "eng_cyl.dat", {wet});
    const UnitsVariable none(std::nullopt);
    for (const char* command : {"sweep", "envelope"})
        for (const auto& [units, pressure] :
             {std::pair<std::string, std::string>{"imperial", " at 200 psig)"},
              {"metric", " at 13.7895 bar g)"}}) {
            SCOPED_TRACE(std::string(command) + " " + units);
            std::vector<std::string> args = {command,   "-e",  "Wet",   "--speeds",         "30", "-t", "150",
                                             "--units", units, "--dir", dir.Path().string()};
            if (std::string(command) == "sweep")
                args.insert(args.end(), {"--cutoffs", "25"});
            else
                args.insert(args.end(), {"--steam", "10000"});
            const CliRun run = Cli(args);
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_NE(run.err.find(pressure + ": calculated as it stands"), std::string::npos) << run.err;
        }
}

// A speed without a cut-off that uses the supply says what the shortest cut-off uses in
// the units shown: the imperial amount times the factor, to the rounding of the message.
TEST(MetricMapChoice, EnvelopeMessagesGiveTheSteamInTheUnitsShown) {
    testsupport::TempDir dir;
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    const UnitsVariable none(std::nullopt);
    const auto message = [&dir](const std::vector<std::string>& more) {
        std::vector<std::string> args = {"envelope", "-e",     kBlackFive, "-t",
                                         "180",      "--json", "--dir",    dir.Path().string()};
        args.insert(args.end(), more.begin(), more.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.code, 0) << run.err;
        return json::parse(run.out)["speeds"][0]["message"].get<std::string>();
    };
    const std::string imperial = message({"--steam", "1000", "--speeds", "60"});
    const std::string metric = message({"--steam", "453.59237", "--speeds", "96.56064", "--units", "metric"});
    const std::string uses = "%, uses ";
    ASSERT_TRUE(imperial.ends_with(" lb/h")) << imperial;
    ASSERT_TRUE(metric.ends_with(" kg/h")) << metric;
    ASSERT_NE(imperial.find(uses), std::string::npos) << imperial;
    ASSERT_NE(metric.find(uses), std::string::npos) << metric;
    const double pounds = std::stod(imperial.substr(imperial.find(uses) + uses.size()));
    const double kilograms = std::stod(metric.substr(metric.find(uses) + uses.size()));
    EXPECT_NEAR(kilograms, pounds * kPound, 1.0);
    EXPECT_EQ(metric.substr(0, metric.find(uses)), imperial.substr(0, imperial.find(uses)));
}

// run, like the map commands, calculates a speed in km/h that is exactly one in mph as that
// one: 96.56064 km/h is 60 mph, whose double the plain quotient misses by a bit.
TEST(MetricMapChoice, RunTakesAnExactMetricSpeedAsTheImperialOne) {
    testsupport::TempDir dir;
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    const UnitsVariable none(std::nullopt);
    const auto derived = [&dir](const std::vector<std::string>& more) {
        std::vector<std::string> args = {"run", "-e",  kBlackFive, "-c",    "25",
                                         "-t",  "180", "--json",   "--dir", dir.Path().string()};
        args.insert(args.end(), more.begin(), more.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.code, 0) << run.err;
        return json::parse(run.out)["results"];
    };
    const json imperial = derived({"-s", "60"}), metric = derived({"-s", "96.56064", "--units", "metric"});
    for (const char* ratio : {"mep_ratio", "steam_ratio", "back_pressure_ratio", "efficiency_percent"})
        EXPECT_EQ(metric[ratio].get<double>(), imperial[ratio].get<double>()) << ratio;
}

#ifdef STEAMCARD_TEST_PLOT
struct PlotCase {
    std::string name;
    std::vector<std::string> args;  // --units metric and --plot FILE added
    std::vector<std::string> shows;
    friend void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }
};

class MetricPlot : public ::testing::TestWithParam<PlotCase> {};

// --plot in metric titles the charts and their axes in metric units: no imperial unit is left.
TEST_P(MetricPlot, TitlesNameMetricUnits) {
    const PlotCase& c = GetParam();
    testsupport::TempDir dir;
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    const UnitsVariable noVariable(std::nullopt);
    const fs::path file = dir / "charts.svg";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--units", "metric", "--plot", file.string(), "--dir", dir.Path().string()});
    const CliRun run = Cli(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string svg = testsupport::ReadText(file);
    for (const std::string& text : c.shows) EXPECT_NE(svg.find(">" + text + "<"), std::string::npos) << text;
    for (const char* imperial : {"(hp)", "(mph)", "lb/h", "IHP-hour", "(in)", "(psi)"})
        EXPECT_EQ(svg.find(imperial), std::string::npos) << imperial;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MetricPlot,
    ::testing::Values(
        PlotCase{"Sweep",
                 {"sweep", "-e", kBlackFive, "--speeds", "60,100", "--cutoffs", "25", "-t", "180"},
                 {"Speed (km/h)", "Indicated power (kW)", "Steam rate (kg per indicated kWh)"}},
        PlotCase{"Compare",
                 {"compare", "-e", kBlackFive, "-e", kCastle, "--speeds", "60,100", "--cutoffs", "25", "-t",
                  "180"},
                 {"Speed (km/h)", "Indicated power (kW)", "Steam rate (kg per indicated kWh)"}},
        PlotCase{"Study",
                 {"study", "-e", kBlackFive, "--vary", "lap_mm=28.575,38.1", "--speeds", "80", "--cutoffs",
                  "25", "-t", "180"},
                 {"Steam lap (mm)", "Indicated power (kW)", "Steam rate (kg/kWh)", "80 km/h", "25 %"}},
        PlotCase{"Envelope",
                 {"envelope", "-e", kBlackFive, "--steam", "9071.8474", "--speeds", "60,100", "-t", "180"},
                 {"Speed (km/h)", "Indicated power (kW)"}}),
    testsupport::CaseName());
#endif

}  // namespace
