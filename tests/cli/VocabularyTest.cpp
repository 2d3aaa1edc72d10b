// The published vocabulary: every key of every JSON the command line prints, and every
// column of its CSV files and of the results log, is snake_case in lower case, and the
// operating point is spelled the same wherever it appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/Csv.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"

namespace {

// The first record written by SetUp and the engine most cases name; it holds spaces and a hyphen,
// so each list below passes it as one argument.
constexpr const char* kLoco = "Test 2-cyl loco";

// Matches the whole name: a lower-case letter, then lower-case letters or digits, then groups of
// an underscore and at least one letter or digit. So "tcover_degc" and "vs_m3_per_kg" pass, while
// "speed_", "_speed" and "cut__off" fail because a group would be empty, and the empty string
// fails because it has no first letter.
bool SnakeCase(const std::string& name) {
    // Static, so the pattern is compiled once per process rather than on every name checked.
    static const std::regex rule("[a-z][a-z0-9]*(_[a-z0-9]+)*");
    return std::regex_match(name, rule);
}

// Every key of every object in `value`, with where it is ("points/0/results/ihp"). The
// keys of "display" are the display form's own names for its texts, as "run --display"
// prints them, and are not part of the vocabulary.
void CollectKeys(const nlohmann::json& value, const std::string& where, std::vector<std::string>& keys) {
    // Only objects add keys. An array adds its index to the path of its elements, and a number,
    // string or null adds nothing, so "points/0/results/ihp" comes from an array under "points".
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            keys.push_back(where + key);
            // The key "display" is still collected and checked itself; only the names beneath it
            // are skipped.
            if (key != "display")
                CollectKeys(item, where + key + "/", keys);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CollectKeys(value[i], where + std::to_string(i) + "/", keys);
    }
}

// For a path without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole key comes
// back; "points/0/results/ihp" gives "ihp".
std::string LastPart(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Where the names are read: the keys of the JSON on stdout, the first row of the CSV on stdout, or
// the first line of the file given to --log.
enum class TOutput { Json, CsvHeader, LogHeader };

// One output to check. The command line is built from args, the names are read as output says, and
// every one is tested against SnakeCase.
struct VocabularyCase {
    std::string name;
    // The first element is the command. Names puts "--dir DIR" right after it and the rest
    // follows, as {"run", "--dir", D, "-e", kLoco, ...}.
    std::vector<std::string> args;  // after "--dir DIR"
    TOutput output;
    // A refused or abandoned command still prints JSON, so its error keys are checked too, with
    // exit 1.
    int exit = 0;
    // Names the output must hold: the operating point, spelled alike everywhere.
    std::vector<std::string> holds = {};
    // Prints only the case's name, so gtest does not dump the vectors of a failing case.
    friend void PrintTo(const VocabularyCase& c, std::ostream* os) { *os << c.name; }
};

// Each test gets a fresh temporary folder holding an engine file of two records: kLoco and
// "Broken".
class Vocabulary : public ::testing::TestWithParam<VocabularyCase> {
  protected:
    void SetUp() override {
        // A copy of the test engine under another name, which differs only in the steam lap set
        // below.
        INDATA broken = testsupport::TwoCylinderLoco("Broken");
        broken.Lap = 0;  // the valve gear divides by the steam lap: the calculation is abandoned
        const INDATA records[] = {testsupport::TwoCylinderLoco(kLoco), broken};
        // The engine file is the records' raw bytes, sizeof(INDATA) each, kLoco first, written in
        // binary mode so no byte is changed.
        std::FILE* file = std::fopen((dir / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(records, sizeof(INDATA), std::size(records), file), std::size(records));
        std::fclose(file);
    }

    // The names the case's output publishes.
    std::vector<std::string> Names(const VocabularyCase& c) {
        // The command comes first and the folder follows it, so every command reads the engine
        // file written by SetUp.
        std::vector<std::string> args = {c.args.front(), "--dir", dir.Path().string()};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        // The path is made for every case but is passed with --log only when the log header is the
        // output.
        const std::string log = (dir / "log.csv").string();
        if (c.output == TOutput::LogHeader)
            args.insert(args.end(), {"--log", log});
        const testsupport::CliRun run = testsupport::Cli(args);
        // EXPECT rather than ASSERT, so the names are still read and checked when the exit code is
        // wrong.
        EXPECT_EQ(run.code, c.exit) << run.err;
        std::vector<std::string> names;
        switch (c.output) {
            case TOutput::Json:
                // The prefix starts empty, so top-level keys appear bare, such as "speed".
                CollectKeys(nlohmann::json::parse(run.out), "", names);
                break;
            case TOutput::CsvHeader:
                // at(0) is the header row; output with no rows throws, and the test fails as an
                // error.
                names = testsupport::ReadCsv(run.out).at(0);
                break;
            case TOutput::LogHeader: {  // lines end in LF; no name holds a comma or a quote
                // Only the first line of the log is read; the rows written after it are not
                // checked.
                std::stringstream header(testsupport::ReadLines(log).at(0));
                for (std::string name; std::getline(header, name, ',');) names.push_back(name);
                break;
            }
        }
        return names;
    }

    testsupport::TempDir dir;
};

// Failures print the full path of the name, while snake case and the required names are checked on
// the last part only.
TEST_P(Vocabulary, EveryNameIsSnakeCase) {
    const VocabularyCase& c = GetParam();
    const std::vector<std::string> names = Names(c);
    // Without this check, an output with no names would pass the loop below unchecked.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_TRUE(SnakeCase(LastPart(name))) << name;
    std::vector<std::string> last;
    // The last parts are used for lookup, so a required name counts wherever it sits in the JSON.
    std::transform(names.begin(), names.end(), std::back_inserter(last), LastPart);
    for (const std::string& name : c.holds)
        EXPECT_NE(std::find(last.begin(), last.end(), name), last.end()) << "no " << name;
}

// Base command lines that cases extend with With. The speeds "0,45" give two points per map, one
// of them at standstill.
const std::vector<std::string> kRun = {"run", "-e", kLoco, "-s", "45", "-c", "25", "-t", "150"};
const std::vector<std::string> kSweep = {"sweep", "-e", kLoco, "--speeds", "0,45", "--cutoffs",
                                         "25",    "-t", "150", "-j",       "1"};

const std::vector<std::string> kStudy = {"study",    "-e",   kLoco,       "--vary", "lap_in=1,1.25",
                                         "--speeds", "0,45", "--cutoffs", "25",     "-t",
                                         "150",      "-j",   "1"};

// Broken is among the engines, yet CompareJson and CompareCsv expect exit 0. The abandoned
// calculation must not fail the whole comparison, and its output is still checked.
const std::vector<std::string> kCompare = {"compare",   "-e", kLoco, "-e",  "Broken", "--speeds", "0,45",
                                           "--cutoffs", "25", "-t",  "150", "-j",     "1"};
// Ends with "--objective", so each case must add the objective's name first, as With(kOptimise,
// {"steam-rate", ...}).
const std::vector<std::string> kOptimise = {"optimise", "-e",         kLoco, "--bounds", "lap_in=1:1.25",
                                            "-t",       "150",        "-j",  "1",        "--max-evals",
                                            "4",        "--objective"};
const std::vector<std::string> kEnvelope = {"envelope", "-e", kLoco, "--steam", "20000", "--speeds",
                                            "0,45",     "-t", "150", "-j",      "1"};

// Takes the base list by value, so the shared constants stay unchanged while each case gets its
// own longer copy.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Cases that give only a name, args and output default to exit 0 and no required names: only their
// spelling is checked.
INSTANTIATE_TEST_SUITE_P(
    EveryOutput, Vocabulary,
    ::testing::Values(
        VocabularyCase{
            "RunJson",
            With(kRun, {"--json"}),
            TOutput::Json,
            0,
            {"speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb", "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{"RunRefusedJson",
                       {"run", "-e", kLoco, "-s", "45", "-c", "0", "-t", "150", "--json"},
                       TOutput::Json,
                       1,
                       {"error", "field", "exit"}},
        VocabularyCase{"RunAbandonedJson",
                       {"run", "-e", "Broken", "-s", "45", "-c", "25", "-t", "150", "--json"},
                       TOutput::Json,
                       1,
                       {"error", "exit"}},
        VocabularyCase{"ResultsLog",
                       kRun,
                       TOutput::LogHeader,
                       0,
                       {"speed", "cutoff_percent", "tcover_degc", "cb", "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{
            "SweepJson",
            With(kSweep, {"--json"}),
            TOutput::Json,
            0,
            {"speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb", "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{
            "SweepCsv",
            With(kSweep, {"--csv", "-"}),
            TOutput::CsvHeader,
            0,
            {"speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb", "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{"CompareJson",
                       With(kCompare, {"--json"}),
                       TOutput::Json,
                       0,
                       {"engines", "speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb",
                        "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{"CompareCsv",
                       With(kCompare, {"--csv", "-"}),
                       TOutput::CsvHeader,
                       0,
                       {"engine", "speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb",
                        "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{"StudyJson",
                       With(kStudy, {"--json"}),
                       TOutput::Json,
                       0,
                       {"vary", "values", "lap_in", "speed", "cutoff_percent", "tcover_degc", "cb",
                        "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{"StudyCsv",
                       With(kStudy, {"--csv", "-"}),
                       TOutput::CsvHeader,
                       0,
                       {"lap_in", "speed", "speed_unit", "cutoff_percent", "steam_rate_lb_per_ihp_h"}},
        VocabularyCase{"EventsJson",
                       {"events", "-e", kLoco, "-c", "25", "--json"},
                       TOutput::Json,
                       0,
                       {"cutoff_percent", "crank_deg", "piston_percent"}},
        VocabularyCase{"EnvelopeJson",
                       With(kEnvelope, {"--json"}),
                       TOutput::Json,
                       0,
                       {"speed", "cutoff_percent", "steam_supply_lb_per_h"}},
        VocabularyCase{"EnvelopeCsv",
                       With(kEnvelope, {"--csv", "-"}),
                       TOutput::CsvHeader,
                       0,
                       {"speed", "cutoff_percent", "steam_supply_lb_per_h"}},
        // The map commands in metric units name their figures in metric units.
        VocabularyCase{"SweepMetricCsv",
                       With(kSweep, {"--csv", "-", "--units", "metric"}),
                       TOutput::CsvHeader,
                       0,
                       {"speed", "speed_unit", "cutoff_percent", "steam_rate_kg_per_ikwh", "mep_bar"}},
        VocabularyCase{
            "StudyMetricJson",
            With(kStudy, {"--json", "--units", "metric"}),
            TOutput::Json,
            0,
            {"vary", "values", "lap_mm", "speed", "steam_consumption_kg_per_h", "indicated_power_kw"}},
        VocabularyCase{"EnvelopeMetricCsv",
                       With(kEnvelope, {"--csv", "-", "--units", "metric"}),
                       TOutput::CsvHeader,
                       0,
                       {"speed", "steam_supply_kg_per_h", "tractive_effort_kn"}},
        // 72 km/h and 600 kW, about the 45 mph and 800 hp of the case below; at 45 km/h and
        // 800 kW the water film of the start is still building up, and no candidate is feasible.
        VocabularyCase{
            "OptimiseMetricJson",
            With(kOptimise, {"steam-for-power", "--duty", "72:600:1", "--json", "--units", "metric"}),
            TOutput::Json,
            0,
            {"speed", "target_power_kw", "steam_consumption_kg_per_h", "blast_pressure_kpa_g"}},
        VocabularyCase{"ShowJson", {"show", "-e", kLoco, "--json"}, TOutput::Json},
        VocabularyCase{"ExportJson", {"export", "--format", "json"}, TOutput::Json},
        VocabularyCase{"ExportCsv", {"export", "--format", "csv"}, TOutput::CsvHeader},
        // Design studies.
        VocabularyCase{"DeriveJson",
                       {"derive", "-e", kLoco, "--set", "lap_in=1", "-n", "Variant", "--json"},
                       TOutput::Json,
                       0,
                       {"base", "engine", "lap_in"}},
        VocabularyCase{"OptimiseSteamRateJson",
                       With(kOptimise, {"steam-rate", "--duty", "45:25:1", "--json"}),
                       TOutput::Json,
                       0,
                       {"key", "speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb",
                        "steam_rate_lb_per_ihp_h", "improvement_percent", "evaluations"}},
        VocabularyCase{
            "OptimiseSteamForPowerJson",
            With(kOptimise, {"steam-for-power", "--duty", "45:800:1", "--json"}),
            TOutput::Json,
            0,
            {"speed", "cutoff_percent", "target_power_hp", "steam_consumption_lb_per_h", "weight"}},
        VocabularyCase{"OptimiseRefusedJson",
                       With(kOptimise, {"steam-for-power", "--duty", "45:90000:1", "--json"}),
                       TOutput::Json,
                       1,
                       {"error", "exit"}}),
    testsupport::CaseName());

// The rule itself: what it lets through and what it refuses.
TEST(VocabularyRule, RefusesCamelCaseCapitalsAndUnitsInOtherForms) {
    // Digits are allowed after the first letter, and a single word with no underscore is enough.
    for (const char* name : {"speed", "speed_unit", "tcover_degc", "vs_m3_per_kg", "passes"})
        EXPECT_TRUE(SnakeCase(name)) << name;
    // Capitals, spaces, an underscore at either end, a doubled underscore, a leading digit and the
    // empty string are each refused.
    for (const char* name : {"speedUnit", "tcover_C", "Stcons", "Ihp (hp)", "Date and time", "_speed",
                             "speed_", "cut__off", "3speed", ""})
        EXPECT_FALSE(SnakeCase(name)) << name;
}

}  // namespace
