// The valve events of an engine are refused for the inputs a calculation refuses, with the
// calculation's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/Errors.h"
#include "calc/InputChecks.h"
#include "calc/ValveEvents.h"
#include "present/InputTexts.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;

// One refused input: the change made to the reference engine, the cut-off passed, and the expected
// field and message. PrintTo prints only the name, so test output shows the case and not the
// function object.
struct ProblemCase {
    std::string name;
    std::function<void(INDATA&)> change;
    double cutoff;
    std::string field;
    std::string message;
    friend void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }
};

class ValveEventProblems : public ::testing::TestWithParam<ProblemCase> {};

// The same engine and cut-off go to both entry points. Each must throw its own exception type with
// the same field; the message comes from InputProblemText of the problem code in one and from
// what() in the other.
TEST_P(ValveEventProblems, AreTheCalculationsChecks) {
    const ProblemCase& c = GetParam();
    INDATA engine = testsupport::TwoCylinderLoco();
    c.change(engine);
    try {
        WorkOutValveEvents(engine, c.cutoff);
        // Reached only if nothing threw. An exception of any other type escapes the catch and
        // fails the test too.
        FAIL() << "no check failed";
    } catch (const InputProblemError& error) {
        EXPECT_EQ(error.Field(), c.field);
        EXPECT_EQ(InputProblemText(error.Problem()), c.message);
    }
    // The check the callers make first, before asking for the events, says the same.
    try {
        CheckValveGearInputs(engine, c.cutoff);
        FAIL() << "no check failed";
    } catch (const InputCheckError& error) {
        EXPECT_EQ(error.Field(), c.field);
        EXPECT_EQ(error.what(), c.message);
    }
}

// Used for cases where only the cut-off is at fault; the reference engine itself passes every
// check.
const auto kNoChange = [](INDATA&) {};
// 0 and 100 are refused, so both bounds are exclusive.
const std::string kCutoffMessage = "Cut-off % must be greater than 0 and less than 100";

// The NaN case compares false with everything, so the cut-off check must refuse it as well as
// values outside the range.
INSTANTIATE_TEST_SUITE_P(
    Checks, ValveEventProblems,
    ::testing::Values(ProblemCase{"CutoffZero", kNoChange, 0, "Cutoff", kCutoffMessage},
                      ProblemCase{"CutoffHundred", kNoChange, 100, "Cutoff", kCutoffMessage},
                      ProblemCase{"CutoffNegative", kNoChange, -10, "Cutoff", kCutoffMessage},
                      ProblemCase{"CutoffNotANumber", kNoChange, std::nan(""), "Cutoff", kCutoffMessage},
                      ProblemCase{"ShortRod", [](INDATA& e) { e.c_s = 0.5; }, 25, "c_s",
                                  "Con.rod / stroke must be greater than 0.5"},
                      ProblemCase{"LeadBelowMinusLap", [](INDATA& e) { e.lead = -1.125; }, 25, "lead",
                                  "Lead (in) must be greater than minus the steam lap (-1.125)"},
                      // The engine's slots come before the operating point, as on the form.
                      ProblemCase{"RodBeforeCutoff", [](INDATA& e) { e.c_s = 0; }, 0, "c_s",
                                  "Con.rod / stroke must be greater than 0.5"}),
    CaseName());

}  // namespace
