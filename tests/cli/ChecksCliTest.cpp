// steamcard-cli run and the input checks, warnings, fault details and the results log:
// a check refuses at once with the form's message and exit 1, warnings go to standard
// error and the JSON, an abandoned calculation says where and why, --log appends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "library/Record.h"
#include "present/Figures.h"
#include "present/ResultsLog.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

namespace fs = std::filesystem;

namespace {

using testsupport::TwoCylinderLoco;

INDATA Wet(INDATA e) {
    e.suptemp = 150;  // below saturation at 200 psig
    return e;
}

// A stationary engine drawing on a near vacuum: its chest lies below the steam table.
INDATA NearVacuum(INDATA e) {
    // The chest pressure here sits just under the steam table's lower end of -14.6114 psig, which
    // ChestOutsideTheSteamTableIsAbandonedWithTheTablesRange quotes, so the run is abandoned while
    // finding the steam-chest state; pex is set lower still, below the chest.
    e.po = -14.65;
    e.pex = -14.69;
    return e;
}

// With the lap at zero, the "Broken" run fails while setting up the valve gear with "Floating
// point division by zero", and its details line names the steam lap;
// AbandonedCalculationTellsWhereOnASecondLine checks both lines.
INDATA NoOrificeArea(INDATA e) {
    e.Lap = 0;  // the valve gear divides by the steam lap
    return e;
}

// Each test gets a fresh temporary folder holding its own eng_cyl.dat, so logs and records never
// carry over from one test to the next.
class ChecksCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name given to each reference builder is what --engine later selects; the helpers
        // take their record by value, so each entry is an altered copy.
        const INDATA records[] = {TwoCylinderLoco("Loco"), Wet(TwoCylinderLoco("Wet")),
                                  NoOrificeArea(TwoCylinderLoco("Broken")),
                                  testsupport::LongLapCondensingEngine("Condensing"),
                                  NearVacuum(testsupport::MillEngine("Vacuum"))};
        // The records are written as raw INDATA bytes, one struct after another, so the file's
        // layout is the in-memory layout of INDATA; an ASSERT failing here ends SetUp and the test
        // with it.
        std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(records, sizeof(INDATA), std::size(records), file), std::size(records));
        std::fclose(file);
    }
    // Every call fixes run, --dir, --speed, --cutoff and --tcover 150, and appends the extra
    // options after them; out and err are overwritten on each call, so a test must read them
    // before it runs again.
    int Run(const std::string& engine, const std::string& speed, const std::string& cutoff,
            std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"steamcard-cli", "run",  "--dir",    dir.Path().string(),
                                         "--engine",      engine, "--speed",  speed,
                                         "--cutoff",      cutoff, "--tcover", "150"};
        args.insert(args.end(), more.begin(), more.end());
        std::vector<char*> argv;
        // The char pointers point into the strings held by args, which stay alive until RunCli
        // returns.
        for (std::string& a : args) argv.push_back(a.data());
        std::ostringstream o, e;
        // RunCli writes to the two string streams rather than the process's own streams, and its
        // return value is the exit code the tests compare.
        const int code = RunCli(static_cast<int>(argv.size()), argv.data(), o, e);
        out = o.str();
        err = e.str();
        return code;
    }
    testsupport::TempDir dir;
    std::string out, err;
};

// message is the text that must follow "steamcard-cli: " on standard error, and field is the input
// named in the JSON error; more holds options such as --units or --cb.
struct RefusedCase {
    std::string name;
    std::string speed, cutoff;
    std::string message, field;
    std::vector<std::string> more = {};
};

class RefusedPoint : public ChecksCli, public ::testing::WithParamInterface<RefusedCase> {};

// Each refusal is run twice, once plain and once with --json: both must exit 1, and the plain run
// writes nothing to standard output and exactly one line to standard error.
TEST_P(RefusedPoint, SameMessageAsTheFormAndExitOne) {
    const RefusedCase& c = GetParam();
    EXPECT_EQ(Run("Loco", c.speed, c.cutoff, c.more), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "steamcard-cli: " + c.message + "\n");
    std::vector<std::string> json = c.more;
    json.push_back("--json");
    EXPECT_EQ(Run("Loco", c.speed, c.cutoff, json), 1);
    // With --json the error object comes on standard output, not standard error, so out is what
    // gets parsed.
    const nlohmann::json error = nlohmann::json::parse(out);
    EXPECT_EQ(error["error"], c.message);
    EXPECT_EQ(error["field"], c.field);
    EXPECT_EQ(error["exit"], 1);
}

// For example, "CutoffShorterThanTheValveGear" asks for 8.1 % and is refused with the valve gear's
// least cut-off of 8.2 %; the lambda makes each case's name the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedPoint,
    ::testing::Values(
        RefusedCase{"CutoffZero", "45", "0", "Cut-off % must be greater than 0 and less than 100", "Cutoff"},
        RefusedCase{"CutoffAboveHundred", "45", "150", "Cut-off % must be greater than 0 and less than 100",
                    "Cutoff"},
        RefusedCase{"SpeedNegative", "-45", "25", "Speed must be greater than 0", "Speed"},
        RefusedCase{"CutoffShorterThanTheValveGear", "45", "8.1",
                    "Cut-off % must be at least 8.2 for this valve gear (steam lap 1.125 in, "
                    "lead 0.1875 in)",
                    "Cutoff"},
        RefusedCase{"CrawlAtFullGear", "5", "99", "Cut-off % must be at most 98", "Cutoff"},
        RefusedCase{"ABillionMph", "1e9", "25",
                    "Speed must be at most 998 mph for this engine (the pistons' mean speed 100 m/s)",
                    "Speed"},
        RefusedCase{"ABillionKmPerHour",
                    "1e9",
                    "25",
                    "Speed must be at most 1607 km/h for this engine (the pistons' mean speed 100 m/s)",
                    "Speed",
                    {"--units", "metric"}},
        RefusedCase{"BlastCoefficientZero",
                    "45",
                    "25",
                    "Blast Disch. coeff. must be greater than 0 and at most 1",
                    "Cb",
                    {"--cb", "0"}},
        RefusedCase{"BlastCoefficientAboveOne",
                    "45",
                    "25",
                    "Blast Disch. coeff. must be greater than 0 and at most 1",
                    "Cb",
                    {"--cb", "1.2"}}),
    [](const auto& param) { return param.param.name; });

// The "Wet" record must give one warning in both forms: a line on standard error, and a single
// entry in the JSON array. The "Loco" record must give an empty array.
TEST_F(ChecksCli, WarningsOnStandardErrorAndInTheJson) {
    EXPECT_EQ(Run("Wet", "45", "25"), 0);
    EXPECT_NE(err.find("warning: Steam temperature 150 deg.C is below saturation ("), std::string::npos)
        << err;
    EXPECT_EQ(Run("Wet", "45", "25", {"--json"}), 0);
    const nlohmann::json json = nlohmann::json::parse(out);
    ASSERT_EQ(json["warnings"].size(), 1u);
    EXPECT_NE(json["warnings"][0].get<std::string>().find("calculated as it stands"), std::string::npos);
    EXPECT_EQ(Run("Loco", "45", "25", {"--json"}), 0);
    EXPECT_TRUE(nlohmann::json::parse(out)["warnings"].empty());
}

// A fault during the calculation, not an input check, gives two lines: the fault's message, then
// "Details:". In the JSON the details come as their own key, and there is no "field" key.
TEST_F(ChecksCli, AbandonedCalculationTellsWhereOnASecondLine) {
    EXPECT_EQ(Run("Broken", "45", "25"), 1);
    const std::vector<std::string> lines = testsupport::Lines(err);
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0], "steamcard-cli: Floating point division by zero");
    EXPECT_EQ(lines[1], "Details: before the first pass, setting up the valve gear: the steam lap is 0");

    EXPECT_EQ(Run("Broken", "45", "25", {"--json"}), 1);
    const nlohmann::json error = nlohmann::json::parse(out);
    EXPECT_EQ(error["error"], "Floating point division by zero");
    EXPECT_EQ(error["details"], lines[1]);
    EXPECT_FALSE(error.contains("field"));
}

TEST_F(ChecksCli, ChestOutsideTheSteamTableIsAbandonedWithTheTablesRange) {
    EXPECT_EQ(Run("Vacuum", "100", "25"), 1);
    const std::vector<std::string> lines = testsupport::Lines(err);
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0], "steamcard-cli: Out of range of Steam Tables");
    // rfind(prefix, 0) == 0 tests that the line starts with the prefix; the rest of the line,
    // after the opening parenthesis, varies and is checked only for the table's range.
    EXPECT_EQ(lines[1].rfind("Details: before the first pass, finding the steam-chest state: the steam-chest "
                             "pressure, -14.65 psig (",
                             0),
              0u)
        << lines[1];
    EXPECT_NE(lines[1].find("lies below the steam table, which runs from -14.6114 to 3184.58 psig"),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(out, "");
}

// Three runs share one log. The first two succeed, the second with --json, and the third is
// refused for a zero cut-off, so the file holds one header and two rows; lines[2] is the 60 mph,
// 30 % run.
TEST_F(ChecksCli, LogAppendsOneRowPerCalculationUnderOneHeader) {
    const fs::path log = dir / "my-log.csv";
    ASSERT_EQ(Run("Loco", "45", "25", {"--log", log.string()}), 0);
    ASSERT_EQ(Run("Loco", "60", "30", {"--log", log.string(), "--json"}), 0);
    const double ihp = nlohmann::json::parse(out)["results"]["indicated_power_hp"];
    EXPECT_EQ(Run("Loco", "60", "0", {"--log", log.string()}), 1);  // refused: no row

    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], ResultsLogHeader());
    EXPECT_NE(lines[0].find(",indicated_power_hp,"), std::string::npos);
    EXPECT_NE(lines[0].find(",steam_rate_lb_per_ihp_h,"), std::string::npos);
    EXPECT_NE(lines[0].find(",mep_psi,"), std::string::npos);
    EXPECT_NE(lines[2].find(",Loco,locomotive,60,30,150,0.9,"), std::string::npos) << lines[2];
    // The row carries the figure exactly as the JSON does.
    char text[32];
    // Printing with 17 significant digits and parsing back gives the same double, so comparing the
    // logged text to ihp tests equality, not closeness.
    std::snprintf(text, sizeof text, "%.17g", ihp);
    EXPECT_EQ(std::stod(text), ihp);
    // One field a column: the row ends in an empty field when its last figure is not a number.
    std::vector<std::string> header, row;
    // The extra comma keeps a trailing empty field: "a,b," alone splits into two fields, but
    // "a,b,," gives "a", "b" and "".
    std::stringstream h(lines[0] + ','), r(lines[2] + ',');
    for (std::string f; std::getline(h, f, ',');) header.push_back(f);
    for (std::string f; std::getline(r, f, ',');) row.push_back(f);
    ASSERT_EQ(row.size(), header.size());
    // The column is found by its header name, so the check holds whatever the column order.
    const auto ihpColumn = std::find(header.begin(), header.end(), "indicated_power_hp") - header.begin();
    EXPECT_EQ(std::stod(row[ihpColumn]), ihp);
}

// The fields of a CSV line without quoted commas, one per column.
std::vector<std::string> Fields(const std::string& line) {
    // The same trailing-comma trick: "x," becomes "x,," and splits into {"x", ""}, and an empty
    // line gives one empty field.
    std::vector<std::string> fields;
    std::stringstream in(line + ',');
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// The warning of cylinders that absorb power names the figure as the units shown do.
TEST_F(ChecksCli, AbsorbedPowerIsNamedForTheUnitsShown) {
    // The two speeds are the same: 200 mph × 1.609344 = 321.8688 km/h. Only the wording and unit
    // of the warning change with --units.
    const struct {
        const char* units;
        const char* speed;  // 200 mph
        const char* start;
        const char* unit;
    } cases[] = {{"imperial", "200", "warning: Indicated horsepower is -", " hp: "},
                 {"metric", "321.8688", "warning: Indicated power is -", " kW: "}};
    for (const auto& c : cases) {
        ASSERT_EQ(Run("Loco", c.speed, "20", {"--units", c.units}), 0) << err;
        const std::vector<std::string> lines = testsupport::Lines(err);
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.starts_with(c.start); });
        ASSERT_NE(found, lines.end()) << c.units << ":\n" << err;
        EXPECT_NE(found->find(c.unit), std::string::npos) << *found;
    }
}

// Each entry of starts is matched against the start of a warning line once "warning: " has been
// prefixed to it.
struct UndeliverableCase {
    std::string name;
    std::string engine, speed, cutoff;
    std::vector<std::string> starts;     // of the warnings, in order; none for an ordinary point
    std::vector<std::string> more = {};  // further options of "run"
    friend void PrintTo(const UndeliverableCase& c, std::ostream* os) { *os << c.name; }
};

class UndeliverableFigures : public ChecksCli, public ::testing::WithParamInterface<UndeliverableCase> {};

// Figures no engine can deliver are printed as calculated, after a warning on standard
// error that is also in the JSON; the steam rate and efficiency are "not meaningful" for
// people, null in the JSON and empty fields of the log, whose columns stay as they are.
TEST_P(UndeliverableFigures, WarnedOnEveryOutputWithNoSteamRateOrEfficiency) {
    const UndeliverableCase& c = GetParam();
    // A case with no expected warnings is the control: its steam rate and efficiency must be
    // printed as numbers, non-null in the JSON and filled in the log.
    const bool ordinary = c.starts.empty();
    const fs::path log = dir / "log.csv";
    std::vector<std::string> logged = c.more;
    logged.insert(logged.end(), {"--log", log.string()});
    ASSERT_EQ(Run(c.engine, c.speed, c.cutoff, logged), 0) << err;
    // A warning that the figures are not yet converged may follow; it is not this test's.
    std::vector<std::string> warnings = testsupport::Lines(err);
    // Lines about cylinders that had not settled are dropped, so the count compares only the
    // warnings this case names.
    std::erase_if(warnings, [](const std::string& w) {
        return w.rfind("warning: The cylinders had not settled", 0) == 0;
    });
    ASSERT_EQ(warnings.size(), c.starts.size()) << err;
    for (std::size_t i = 0; i < c.starts.size(); ++i)
        EXPECT_EQ(warnings[i].rfind("warning: " + c.starts[i], 0), 0u) << warnings[i];
    const std::vector<std::string> lines = testsupport::Lines(out);
    for (const std::string caption : {"Steam rate ", "Indicated efficiency "}) {
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.rfind(caption, 0) == 0; });
        ASSERT_NE(found, lines.end()) << out;
        EXPECT_EQ(found->ends_with("not meaningful"), !ordinary) << *found;
    }

    // The JSON run gets no --log, so the log ends up holding only the plain run's row; both runs
    // have the same inputs, so the two indicated powers must agree.
    std::vector<std::string> asJson = c.more;
    asJson.push_back("--json");
    ASSERT_EQ(Run(c.engine, c.speed, c.cutoff, asJson), 0) << err;
    const nlohmann::json json = nlohmann::json::parse(out);
    // The JSON may hold more warnings than expected, but its first entries must be the expected
    // ones, in the same order as on standard error after filtering.
    ASSERT_GE(json["warnings"].size(), c.starts.size());
    for (std::size_t i = 0; i < c.starts.size(); ++i)
        EXPECT_EQ("warning: " + json["warnings"][i].get<std::string>(), warnings[i]);
    EXPECT_EQ(json["results"]["efficiency_percent"].is_null(), !ordinary);
    EXPECT_EQ(json["derived"]["steam_rate_lb_per_ihp_h"].is_null(), !ordinary);
    EXPECT_TRUE(json["results"]["indicated_power_hp"].is_number());
    EXPECT_TRUE(json["results"]["steam_consumption_lb_per_h"].is_number());

    std::ifstream in(log);
    std::string headerLine, rowLine;
    std::getline(in, headerLine);
    std::getline(in, rowLine);
    EXPECT_EQ(headerLine, ResultsLogHeader());
    const std::vector<std::string> header = Fields(headerLine), row = Fields(rowLine);
    ASSERT_EQ(row.size(), header.size()) << rowLine;
    // The three columns are counted, so if a header is renamed the test fails instead of skipping
    // the check.
    int checked = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "efficiency_percent" || header[i] == "steam_rate_lb_per_ihp_h") {
            EXPECT_EQ(row[i].empty(), !ordinary) << header[i];
            ++checked;
        } else if (header[i] == "indicated_power_hp") {
            EXPECT_EQ(std::stod(row[i]), json["results"]["indicated_power_hp"].get<double>());
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
}

// "SteamPushedBack" expects two warnings, the absorbed power first and then the consumption.
// "EfficiencyAbove40" also passes --cb 0.7 to reach its point.
INSTANTIATE_TEST_SUITE_P(
    Points, UndeliverableFigures,
    ::testing::Values(
        UndeliverableCase{"Ordinary", "Loco", "45", "25", {}},
        UndeliverableCase{
            "CylindersAbsorbPower",
            "Loco",
            "200",
            "20",
            {"Indicated horsepower is -249.3 hp: the cylinders absorb power instead of delivering it"}},
        // Settled, steam is pushed back only where the cylinders absorb power as well.
        UndeliverableCase{
            "SteamPushedBack",
            "Loco",
            "140",
            "9",
            {"Indicated horsepower is -367.1 hp: the cylinders absorb power instead of delivering it",
             "Steam consumption is -572.5 lb/h: more steam is pushed back into the steam chest "
             "than is taken from it, so the steam rate and efficiency are not meaningful"}},
        // No settled point delivers power at an efficiency above 40 %. At 440 mph and 60 % with
        // a blast-pipe coefficient of 0.7 the passes reach their limit, and the figures stand
        // unsettled (the neighbouring points are abandoned at the limit).
        UndeliverableCase{"EfficiencyAbove40",
                          "Loco",
                          "440",
                          "60",
                          {"Indicated efficiency is 97.23 %, more than 40 %: much of the steam taken from "
                           "the steam chest is "
                           "pushed back into it, so the steam rate and efficiency are not meaningful"},
                          {"--cb", "0.7"}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
