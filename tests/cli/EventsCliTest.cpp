// steamcard-cli events: the JSON object carries the figures of the valve gear itself, the
// table for people shows them, and a refused cut-off or an unknown engine fails as run does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "calc/ValveEvents.h"
#include "display/NumberFormat.h"
#include "tests/support/CliRun.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"

namespace {

// Each test gets a fresh temporary folder whose eng_cyl.dat holds two engine records, and its own
// `out` and `err` strings, which every call to the CLI overwrites.
class EventsCli : public ::testing::Test {
  protected:
    void SetUp() override {
        const INDATA records[] = {testsupport::TwoCylinderLoco("Loco"),
                                  testsupport::MillEngine("Caf\xe9 mill")};
        // The records are written in binary mode with a single fwrite, Loco first and then the
        // mill. A fatal assertion here stops SetUp, and the test body is then skipped.
        std::FILE* file = std::fopen((temp.Path() / "eng_cyl.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // fwrite returns the number of whole records it wrote, so any count other than two is a
        // short write.
        ASSERT_EQ(std::fwrite(records, sizeof(INDATA), std::size(records), file), std::size(records));
        // Closing flushes the file before the CLI reads it.
        std::fclose(file);
    }
    // Builds `events --dir <temp> --engine <engine> --cutoff <cutoff>` and appends `more`, such as
    // "--json", after it. It returns the exit code. The cut-off is passed as text so that the
    // failure cases can send values like "8.1".
    int Run(const std::string& engine, const std::string& cutoff, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"events",   "--dir", temp.Path().string(), "--engine", engine,
                                         "--cutoff", cutoff};
        args.insert(args.end(), more.begin(), more.end());
        return testsupport::RunCliCapturing(std::move(args), out, err);
    }

    testsupport::TempDir temp;
    std::string out, err;
};

TEST_F(EventsCli, JsonHoldsEveryEventAndFigureOfTheValveGear) {
    ASSERT_EQ(Run("Caf\xe9 mill", "30", {"--json"}), 0) << err;
    EXPECT_EQ(err, "");
    const nlohmann::json json = nlohmann::json::parse(out);
    // The expected figures come from calling the calculation in this process on the same record
    // the fixture wrote, so the JSON must match it exactly.
    const TValveGearFigures f = WorkOutValveEvents(testsupport::MillEngine("Caf\xe9 mill"), 30);

    // The record's single byte 0xE9 must come out in the JSON as the UTF-8 character é.
    EXPECT_EQ(json["engine"], "Caf\u00e9 mill");
    EXPECT_EQ(json["cutoff_percent"], 30.0);
    // Each side must have exactly four event objects, one for each name in ValveEventNames().
    for (const auto& [key, side] : {std::pair{"front", &f.Front}, std::pair{"back", &f.Back}}) {
        ASSERT_EQ(json[key].size(), 4u) << key;
        for (const TValveEventName& name : ValveEventNames()) {
            // A side's array is indexed by the numeric value of the event enum.
            const TValveEventPoint& event = (*side)[static_cast<std::size_t>(name.Event)];
            const nlohmann::json& at = json[key][name.Key];
            ASSERT_EQ(at.size(), 2u) << key << ' ' << name.Key;
            // Exact double equality requires the CLI to write each value at full precision, with
            // no rounding.
            EXPECT_EQ(at["crank_deg"].get<double>(), event.CrankDeg) << key << ' ' << name.Key;
            EXPECT_EQ(at["piston_percent"].get<double>(), event.PistonPercent) << key << ' ' << name.Key;
        }
    }
    // The seven keys are named here so that renaming an entry in the figure list cannot pass
    // unnoticed.
    for (const char* key : {"valve_travel_in", "advance_deg", "lap_in", "lead_in", "exhaust_lap_in",
                            "max_steam_opening_in", "max_exhaust_opening_in"})
        EXPECT_TRUE(json.contains(key)) << key;
    for (const TValveGearFigure& figure : ValveGearFigureList(f))
        EXPECT_EQ(json[figure.Key].get<double>(), figure.Value) << figure.Key;
    EXPECT_EQ(json["lap_in"], 0.75);
    EXPECT_EQ(json["lead_in"], 0.0625);
    // The front cuts off where it was asked to (the calculation takes 3.14159 for pi).
    EXPECT_NEAR(json["front"]["cutoff"]["piston_percent"].get<double>(), 30, 5e-4);
}

// The words of the line of standard output that starts with `caption` and a blank.
std::vector<std::string> RowWords(const std::string& text, const std::string& caption) {
    // Finds the first line that starts with `caption` and a space, and splits the rest of it on
    // whitespace. For example, caption "Angle" and the line "Angle of advance 12.34 deg" give
    // {"Angle","of","advance","12.34","deg"}. It returns an empty vector when no line matches.
    for (const std::string& line : testsupport::Lines(text)) {
        // rfind with position 0 can only match at the start, so this is a prefix test.
        if (line.rfind(caption + " ", 0) != 0)
            continue;
        std::vector<std::string> words = {caption};
        std::istringstream rest(line.substr(caption.size()));
        for (std::string word; rest >> word;) words.push_back(word);
        return words;
    }
    return {};
}

TEST_F(EventsCli, TableForPeopleShowsTheEventsAndFigures) {
    ASSERT_EQ(Run("Loco", "25"), 0) << err;
    const TValveGearFigures f = WorkOutValveEvents(testsupport::TwoCylinderLoco("Loco"), 25);
    EXPECT_EQ(testsupport::Lines(out)[0], "Valve events of Loco at 25 % cut-off");
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        // An event row is its caption followed by the front crank angle, front piston %, back
        // crank angle and back piston %, each formatted to two decimals.
        const std::vector<std::string> expected = {
            name.Caption, FormatFixed(f.Front[i].CrankDeg, 2), FormatFixed(f.Front[i].PistonPercent, 2),
            FormatFixed(f.Back[i].CrankDeg, 2), FormatFixed(f.Back[i].PistonPercent, 2)};
        EXPECT_EQ(RowWords(out, name.Caption), expected) << out;
    }
    // The third word is the front piston % at cut-off, which equals the requested 25.
    EXPECT_EQ(RowWords(out, "Cut-off")[2], "25.00");
    // Loco's lead is shown as 0.1875, so this figure is not rounded to two places.
    const std::vector<std::string> lead = {"Lead", "0.1875", "in"};
    EXPECT_EQ(RowWords(out, "Lead"), lead);
    const std::vector<std::string> advance = {"Angle", "of", "advance", FormatFixed(f.AdvanceDeg, 2), "deg"};
    EXPECT_EQ(RowWords(out, "Angle"), advance);
}

// `message` leaves out the "steamcard-cli: " prefix, because the JSON error field carries it bare.
struct FailureCase {
    std::string name, engine, cutoff;
    int exit;
    std::string message;  // the first line of standard error
    // gtest prints only the case name when it reports a parameter.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// The failure cases reuse the fixture, so each one runs against the same two-engine library.
class EventsCliFailures : public EventsCli, public ::testing::WithParamInterface<FailureCase> {};

// Each case runs twice. In plain mode, stdout stays empty and the first line of stderr is the
// prefixed message. With --json, stdout is an object carrying the same message and exit code.
TEST_P(EventsCliFailures, GiveTheMessageAndExitCode) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(Run(c.engine, c.cutoff), c.exit);
    EXPECT_EQ(out, "");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(testsupport::Lines(err)[0], "steamcard-cli: " + c.message);

    ASSERT_EQ(Run(c.engine, c.cutoff, {"--json"}), c.exit);
    const nlohmann::json json = nlohmann::json::parse(out);
    EXPECT_EQ(json["error"], c.message);
    EXPECT_EQ(json["exit"], c.exit);
}

// RunCliCapturing is called directly because Run always passes --cutoff. A missing option is an
// argument error, exit 2, and the message names the option.
TEST_F(EventsCli, MissingCutoffIsABadArgument) {
    EXPECT_EQ(
        testsupport::RunCliCapturing({"events", "--dir", temp.Path().string(), "--engine", "Loco"}, out, err),
        2);
    EXPECT_NE(err.find("--cutoff"), std::string::npos) << err;
}

// Both 100 and 0 get the same range message, so both bounds are exclusive. 8.1 falls below Loco's
// minimum of 8.2, which the message ties to its steam lap of 1.125 in and lead of 0.1875 in. An
// unknown engine also exits 1.
INSTANTIATE_TEST_SUITE_P(Cases, EventsCliFailures,
                         ::testing::Values(FailureCase{"CutoffHundred", "Loco", "100", 1,
                                                       "Cut-off % must be greater than 0 and less than 100"},
                                           FailureCase{"CutoffZero", "Loco", "0", 1,
                                                       "Cut-off % must be greater than 0 and less than 100"},
                                           FailureCase{"CutoffShorterThanTheValveGear", "Loco", "8.1", 1,
                                                       "Cut-off % must be at least 8.2 for this valve gear "
                                                       "(steam lap 1.125 in, lead 0.1875 in)"},
                                           FailureCase{"UnknownEngine", "Nobody", "25", 1,
                                                       "Engine not found: 'Nobody'"}),
                         testsupport::CaseName());

}  // namespace
