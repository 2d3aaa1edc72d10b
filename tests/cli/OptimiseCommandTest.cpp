// steamcard-cli optimise in-process: the optimum stored with --save gives, at every duty point,
// the very figures "run" gives for it, the thread count changes no bit of the answer, and the
// refusals of arguments, engines and names.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/CsvText.h"
#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace {

constexpr const char* kLoco = "Test 2-cyl loco";

// One objective to optimise. vary gives one --bounds each, duty is the --duty text, and
// objectiveKey is the JSON figure the objective lowers, compared between start and optimum. The
// steam-for-power duty 40:700 shows that its weight may be left out.
struct SavedCase {
    const char* name;
    std::vector<std::string> vary;  // --bounds texts
    const char* objective;
    const char* duty;
    const char* objectiveKey;
};

class OptimiseSaved : public ::testing::TestWithParam<SavedCase> {
  protected:
    testsupport::TempDir dir;
};

TEST_P(OptimiseSaved, OptimumIsARunOfTheSavedEngineWhateverTheThreads) {
    const SavedCase& c = GetParam();
    libtest::WriteEngines(dir / "eng_cyl.dat", {testsupport::TwoCylinderLoco(kLoco)});
    std::vector<std::string> args = {
        "optimise", "-e",  kLoco,         "--objective", c.objective, "--duty", c.duty,
        "-t",       "150", "--max-evals", "10",          "--json",    "--dir",  dir.Path().string()};
    // Each bounds text becomes its own --bounds pair, in the order given.
    for (const std::string& vary : c.vary) args.insert(args.end(), {"--bounds", vary});
    // saving adds --save and two threads; args stays without them for the one-thread rerun below.
    std::vector<std::string> saving = args;
    saving.insert(saving.end(), {"--save", "Optimum", "-j", "2"});
    const testsupport::CliRun run = testsupport::Cli(saving);
    ASSERT_EQ(run.code, 0) << run.err;
    // The store notice goes to standard error, so standard output stays one JSON document.
    EXPECT_NE(run.err.find("Engine 'Optimum' stored in "), std::string::npos) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_TRUE(json["optimum"]["feasible"].get<bool>());
    // The optimum's objective may equal the start's but not exceed it, and the 10 of --max-evals
    // is a ceiling, not a count.
    EXPECT_LE(json["optimum"][c.objectiveKey].get<double>(), json["start"][c.objectiveKey].get<double>());
    EXPECT_GE(json["improvement_percent"].get<double>(), 0);
    EXPECT_LE(json["evaluations"].get<int>(), 10);
    EXPECT_EQ(json["saved"], "Optimum");

    // Each duty point's power change is the optimum's less the start's, and a steam-rate
    // optimum keeps at least 95 % of the start's power.
    const bool rate = std::string(c.objective) == "steam-rate";
    // min_power_ratio is 0.95 under steam-rate when no option is given, and null under
    // steam-for-power, which refuses the option.
    EXPECT_EQ(json["min_power_ratio"], rate ? nlohmann::json(0.95) : nlohmann::json(nullptr));
    // For example, a start of 800 hp and an optimum of 780 hp give power_change_hp -20 and
    // power_ratio 0.975. A steam-rate optimum may have that, since 780 is at least 0.95 × 800 =
    // 760. Start points carry no change.
    for (std::size_t d = 0; d < json["optimum"]["duty"].size(); ++d) {
        const nlohmann::json& best = json["optimum"]["duty"][d];
        const double start = json["start"]["duty"][d]["results"]["indicated_power_hp"].get<double>();
        const double ihp = best["results"]["indicated_power_hp"].get<double>();
        EXPECT_DOUBLE_EQ(best["power_change_hp"].get<double>(), ihp - start) << d;
        EXPECT_DOUBLE_EQ(best["power_ratio"].get<double>(), ihp / start) << d;
        if (rate) {
            EXPECT_GE(ihp, 0.95 * start) << d;
        }
        EXPECT_FALSE(json["start"]["duty"][d].contains("power_change_hp")) << d;
    }

    // The stored engine holds the optimum's values, every other field as the start's.
    const testsupport::CliRun shown =
        testsupport::Cli({"show", "-e", "Optimum", "--json", "--dir", dir.Path().string()});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const nlohmann::json stored = nlohmann::json::parse(shown.out);
    // Each varied key is a top-level field of show --json and must equal the optimum's value
    // exactly.
    for (const nlohmann::json& field : json["vary"]) {
        const std::string key = field["key"];
        EXPECT_EQ(stored.at(key).get<double>(), field["optimum"].get<double>()) << key;
    }

    // Every duty point of the optimum: a run of the saved engine at its speed and cut-off.
    ASSERT_EQ(json["optimum"]["duty"].size(), json["start"]["duty"].size());
    for (const nlohmann::json& duty : json["optimum"]["duty"]) {
        // The results must match exactly, so the speed and cut-off texts from ExactNumber must
        // read back as the optimum's doubles.
        const testsupport::CliRun single =
            testsupport::Cli({"run", "-e", "Optimum", "-s", ExactNumber(duty["speed"].get<double>()), "-c",
                              ExactNumber(duty["cutoff_percent"].get<double>()), "-t", "150", "--json",
                              "--dir", dir.Path().string()});
        ASSERT_EQ(single.code, 0) << single.err;
        const nlohmann::json figures = nlohmann::json::parse(single.out);
        EXPECT_EQ(figures["results"], duty["results"]);
    }

    // One thread: the same answer, bit for bit (JSON numbers are written to the last digit).
    std::vector<std::string> one = args;
    one.insert(one.end(), {"-j", "1"});
    const testsupport::CliRun again = testsupport::Cli(one);
    ASSERT_EQ(again.code, 0) << again.err;
    nlohmann::json same = nlohmann::json::parse(again.out);
    same["saved"] = "Optimum";
    EXPECT_EQ(same, json);
}

// SteamRate varies two inch fields over two weighted duty points, at cut-offs 35 and 25.
// SteamForPower varies db_in over two power targets, 700 and 900 hp, with the second weighted 2.
INSTANTIATE_TEST_SUITE_P(Objectives, OptimiseSaved,
                         ::testing::Values(SavedCase{"SteamRate",
                                                     {"lap_in=1.0:1.5", "lead_in=0.1:0.3"},
                                                     "steam-rate",
                                                     "30:35:1,50:25:2",
                                                     "steam_rate_lb_per_ihp_h"},
                                           SavedCase{"SteamForPower",
                                                     {"db_in=4.5:5.5"},
                                                     "steam-for-power",
                                                     "40:700,60:900:2",
                                                     "steam_consumption_lb_per_h"}),
                         testsupport::CaseName());

// args holds option and value pairs. code is the exit code expected: 2 for arguments refused on
// reading, and 1 for failures found against the library or by the evaluations. message is a
// substring of standard error.
struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // replacing or adding to the good ones
    int code;
    const char* message;
};

class OptimiseRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(OptimiseRefusals, AreNamedAndCalculateNothing) {
    const RefusalCase& c = GetParam();
    testsupport::TempDir dir;
    // Two records are written, so a case can name the stationary Mill, whose fields differ from
    // the loco's.
    libtest::WriteEngines(dir / "eng_cyl.dat",
                          {testsupport::TwoCylinderLoco(kLoco), testsupport::MillEngine("Mill")});
    // The good arguments, each replaced by the case's of the same option.
    std::vector<std::pair<std::string, std::string>> options = {
        {"-e", kLoco}, {"--bounds", "lap_in=1:2"}, {"--duty", "45:25:1"}, {"--objective", "steam-rate"},
        {"-t", "150"}, {"--max-evals", "4"}};
    // Each pair replaces the value of a good option of the same name; otherwise it is appended.
    // {-e, Mill, --bounds, db_in=4:5} replaces two options, while {--units, metric} adds one. An
    // odd last element is skipped by the i + 1 bound.
    for (std::size_t i = 0; i + 1 < c.args.size(); i += 2) {
        bool replaced = false;
        for (auto& [option, value] : options)
            if (option == c.args[i]) {
                value = c.args[i + 1];
                replaced = true;
            }
        if (!replaced)
            options.emplace_back(c.args[i], c.args[i + 1]);
    }
    // --dir goes right after the command word, then each option and its value.
    std::vector<std::string> args = {"optimise", "--dir", dir.Path().string()};
    for (const auto& [option, value] : options) args.insert(args.end(), {option, value});
    const testsupport::CliRun run = testsupport::Cli(args);
    EXPECT_EQ(run.code, c.code);
    // Standard output stays empty even for refusals found after candidates were evaluated.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

// InchBoundsShownInMm converts 0.875 in and 0.5 in at 25.4 mm per inch to 22.225 and 12.7.
// UnknownKeyMetric's message ends in a newline, so the field list must end at wdia_mm.
// PowerRatioAboveTheStart and NothingFeasible exit with 1 after their 4 evaluations, naming duty
// point 1 by speed with cut-off or power. SaveNameTooLong uses 30 characters.
INSTANTIATE_TEST_SUITE_P(
    Arguments, OptimiseRefusals,
    ::testing::Values(
        RefusalCase{"UnknownKey", {"--bounds", "lap=1:2"}, 2, "'lap' is not a field a study can vary"},
        RefusalCase{"FieldTheEngineDoesNotRead",
                    {"-e", "Mill", "--bounds", "db_in=4:5"},
                    2,
                    "db_in is not used by a stationary engine"},
        RefusalCase{"WholeNumberField", {"--bounds", "nc=1:4"}, 2, "nc is a whole number"},
        RefusalCase{
            "BoundsNotKeyLowHigh", {"--bounds", "lap_in=1"}, 2, "--bounds: 'lap_in=1' is not KEY=LOW:HIGH"},
        RefusalCase{"BoundNotANumber", {"--bounds", "lap_in=a:2"}, 2, "--bounds lap_in=a:2: "},
        RefusalCase{"LowNotBelowHigh",
                    {"--bounds", "lap_in=2:1"},
                    2,
                    "lap_in: the low bound, 2, must be below the high bound, 1"},
        // Under --units metric the keys and bounds are named in mm, whichever units the key gave.
        RefusalCase{"UnknownKeyMetric",
                    {"--bounds", "lap=1:2", "--units", "metric"},
                    2,
                    "'lap' is not a field a study can vary; the fields are lap_mm, lead_mm, lex_mm, pw_mm, "
                    "perim_mm, cd, xicv, n, m, c_s, po_bar_g, suptemp_degc, dp_mm, stroke_mm, nc, db_mm, "
                    "wdia_mm\n"},
        RefusalCase{"FieldTheEngineDoesNotReadMetric",
                    {"-e", "Mill", "--bounds", "db_mm=100:120", "--units", "metric"},
                    2,
                    "db_mm is not used by a stationary engine"},
        RefusalCase{"LowNotBelowHighMetric",
                    {"--bounds", "lap_mm=50.8:25.4", "--units", "metric"},
                    2,
                    "lap_mm: the low bound, 50.8, must be below the high bound, 25.4"},
        RefusalCase{"InchBoundsShownInMm",
                    {"--bounds", "lap_in=0.875:0.5", "--units", "metric"},
                    2,
                    "lap_mm: the low bound, 22.225, must be below the high bound, 12.7"},
        RefusalCase{"DutyOnePart", {"--duty", "45"}, 2, "--duty: '45' is not SPEED:CUTOFF:WEIGHT"},
        RefusalCase{
            "DutyFourParts", {"--duty", "45:25:1:1"}, 2, "--duty: '45:25:1:1' is not SPEED:CUTOFF:WEIGHT"},
        RefusalCase{"DutyNotANumber", {"--duty", "45:x:1"}, 2, "--duty 45:x:1: "},
        RefusalCase{"DutyWeightZero", {"--duty", "45:25:0"}, 2, "duty point 1: the weight must be above 0"},
        RefusalCase{"PowerDutySyntax",
                    {"--objective", "steam-for-power", "--duty", "45"},
                    2,
                    "is not SPEED:IHP:WEIGHT"},
        RefusalCase{"UnknownObjective",
                    {"--objective", "coal"},
                    2,
                    "--objective: 'coal' is not steam-rate or steam-for-power"},
        RefusalCase{"UnknownMethod", {"--method", "newton"}, 2, "--method: 'newton' is not sbplx or bobyqa"},
        RefusalCase{"TooFewEvaluations", {"--max-evals", "1"}, 2, "--max-evals"},
        RefusalCase{
            "PowerRatioZero",
            {"--min-power-ratio", "0"},
            2,
            "--min-power-ratio: 0 is not above 0 (0.95: at least 95 % of the start's power at each duty "
            "point)"},
        RefusalCase{
            "PowerRatioNegative", {"--min-power-ratio", "-1"}, 2, "--min-power-ratio: -1 is not above 0"},
        RefusalCase{"PowerRatioNotANumber", {"--min-power-ratio", "most"}, 2, "--min-power-ratio"},
        RefusalCase{"PowerRatioForPower",
                    {"--objective", "steam-for-power", "--duty", "45:800", "--min-power-ratio", "0.9"},
                    2,
                    "--min-power-ratio: only steam-rate bounds the power"},
        // Asking for more than the start's power makes the start itself too weak.
        RefusalCase{
            "PowerRatioAboveTheStart",
            {"--min-power-ratio", "1.5"},
            1,
            "no feasible candidate among 4 evaluations; the start: duty point 1 (45, 25 %): the power, "},
        RefusalCase{"SaveNameTaken", {"--save", "Mill"}, 1, "Engine 'Mill' is already stored in "},
        RefusalCase{"SaveNameTooLong", {"--save", std::string(30, 'x')}, 2, "--save "},
        RefusalCase{"EngineNotFound", {"-e", "Nobody"}, 1, "Engine not found: 'Nobody'"},
        // Every candidate gives less power than wanted: nothing is feasible, nothing stored.
        RefusalCase{
            "NothingFeasible",
            {"--objective", "steam-for-power", "--duty", "45:90000", "--save", "Never"},
            1,
            "no feasible candidate among 4 evaluations; the start: duty point 1 (45, 90000 hp): even the "
            "longest cut-off"}),
    testsupport::CaseName());

}  // namespace
