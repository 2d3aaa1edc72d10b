// Lists and ranges of operating values: what people type, what they get.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "sweep/ValueList.h"
#include "tests/support/TestNaming.h"

namespace {

struct ListCase {
    const char* name;
    std::string text;
    char separator;
    std::vector<double> expected;
};

class ValueLists : public ::testing::TestWithParam<ListCase> {};

// Compared with ==: a range must give the very doubles the user would have typed.
TEST_P(ValueLists, ReadAsTyped) {
    EXPECT_EQ(ParseValueList(GetParam().text, GetParam().separator), GetParam().expected);
    // Counted without being made, the same number of values.
    EXPECT_EQ(ValueListCount(GetParam().text, GetParam().separator), GetParam().expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ValueLists,
    ::testing::Values(
        ListCase{"Single", "45", '.', {45}}, ListCase{"Commas", "10,20.5,35", '.', {10, 20.5, 35}},
        ListCase{"BlanksAndSemicolons", " 10 ; 20 , 30 ", '.', {10, 20, 30}},
        ListCase{"Exponent", "1e1,2.5E1", '.', {10, 25}},
        ListCase{"RangeWhole", "20:80:20", '.', {20, 40, 60, 80}},
        ListCase{"RangeStopsBeforeTo", "20:70:20", '.', {20, 40, 60}},
        ListCase{"RangeOfOne", "30:30:5", '.', {30}},
        // 0.1 steps: 3 x 0.1 is 0.30000000000000004, and 0.3 / 0.1 is just under 3.
        ListCase{"RangeTenths", "0:0.3:0.1", '.', {0, 0.1, 0.2, 0.3}},
        ListCase{"RangeTenthsToOne", "0.1:1:0.1", '.', {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
        ListCase{"RangeDown", "75:15:-15", '.', {75, 60, 45, 30, 15}},
        ListCase{"RangeDecimalsOfFrom", "12.5:20:2.5", '.', {12.5, 15, 17.5, 20}},
        ListCase{"CommaLocaleList", "12,5;20", ',', {12.5, 20}},
        ListCase{"CommaLocaleRange", "0,1:0,3:0,1", ',', {0.1, 0.2, 0.3}}),
    testsupport::CaseName{});

struct BadCase {
    const char* name;
    std::string text;
};

class BadValueLists : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadValueLists, AreConversionErrorsNamingTheText) {
    try {
        ParseValueList(GetParam().text);
        FAIL() << "accepted '" << GetParam().text << "'";
    } catch (const ConversionError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().text), std::string::npos) << error.what();
    }
    // A list too long to make is still counted; any other fault refuses the count too.
    if (std::string(GetParam().name) != "TooMany") {
        EXPECT_THROW(ValueListCount(GetParam().text), ConversionError);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, BadValueLists,
                         ::testing::Values(BadCase{"Empty", ""}, BadCase{"Blank", "  "},
                                           BadCase{"MissingValue", "10,,20"},
                                           BadCase{"TrailingComma", "10,20,"},
                                           BadCase{"NotANumber", "10,fast"}, BadCase{"TwoParts", "10:20"},
                                           BadCase{"FourParts", "10:20:5:1"}, BadCase{"ZeroStep", "10:20:0"},
                                           BadCase{"StepAway", "10:20:-5"}, BadCase{"BadBound", "10:x:5"},
                                           BadCase{"TooMany", "0:1:0.000001"}),
                         testsupport::CaseName{});

// Ranges far beyond any list are counted, not made; beyond 2^64 values the count saturates.
TEST(ValueListCount, CountsRangesTooLongToMake) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"0:1:0.000001", 1000001}, {"0.5:2:0.0001", 15001},
        {"1:100000:1", 100000},    {"0:1e12:1", 1000000000001},
        {"100:-100:-0.5", 401},    {"0:1:1e-300", std::numeric_limits<std::size_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueListCount(c.text), c.count) << c.text;
}

}  // namespace

namespace {

// The window's three boxes read as one range, and a range at fault named in the words of
// the three boxes, never as a "from:to:step" the user did not write.
TEST(ValueRange, ThreeBoxesAreOneRange) {
    EXPECT_EQ(ParseValueRange("10", "30", "10"), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(ParseValueRange("0,5", "1,5", "0,5", ','), (std::vector<double>{0.5, 1, 1.5}));
    struct Refused {
        const char* from;
        const char* to;
        const char* step;
        const char* message;
    };
    const Refused cases[] = {
        {"10", "30", "0", "The range from 10 to 30 in steps of 0 is not valid: the step is zero"},
        {"100", "5", "5",
         "The range from 100 to 5 in steps of 5 is not valid: the step does not lead from the first value to "
         "the last"},
        {"10", "x", "5",
         "The range from 10 to x in steps of 5 is not valid: 'x' is not a valid floating point value"},
    };
    for (const Refused& c : cases) {
        try {
            ParseValueRange(c.from, c.to, c.step);
            ADD_FAILURE() << c.message << " was accepted";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_THROW(ParseValueRange("10", "", "5"), ConversionError);
}

}  // namespace
