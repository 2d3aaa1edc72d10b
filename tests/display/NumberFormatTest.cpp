// Number formats of the forms: the 3-digit display format, the slot format and its
// round trip, and the strict text-to-number conversions with their error texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "base/Errors.h"
#include "display/NumberFormat.h"

namespace {

// sep is the decimal separator the formatter must write in place of the point.
struct FormatCase {
    double value;
    char sep;
    const char* expected;
};

// The cases show fixed notation for rounded values from 0.0001 up to below 1000 and E notation
// otherwise, with trailing zeros dropped: 14977.96 rounds to 1.50E4 and shows as "1.5E4", and
// 999.6 rounds to 1000, so it moves to "1E3" while 999.4 stays "999".
TEST(FormatDisplay, ShowsThreeSignificantDigits) {
    const FormatCase cases[] = {
        {26, '.', "26"},
        {19.5, '.', "19.5"},
        {1.0625, '.', "1.06"},
        {0.0875, '.', "0.0875"},
        {663.758, '.', "664"},
        {999.6, '.', "1E3"},
        {999.4, '.', "999"},
        {1234, '.', "1.23E3"},
        {14977.96, '.', "1.5E4"},
        {0.00005, '.', "5E-5"},
        {0.0001, '.', "0.0001"},
        {0.00001, '.', "1E-5"},
        {0, '.', "0"},
        {-0.0, '.', "0"},
        {76.125, '.', "76.1"},
        {100, '.', "100"},
        {120, '.', "120"},
        {1000, '.', "1E3"},
        {0.1, '.', "0.1"},
        {1.3001, '.', "1.3"},
        {1e20, '.', "1E20"},
        {1.5e-7, '.', "1.5E-7"},
        {2.5e-300, '.', "2.5E-300"},
        // Rounding that crosses into the next decade moves the exponent, and so the notation.
        {0.00009996, '.', "0.0001"},
        {0.000099949, '.', "9.99E-5"},
        {99.95, '.', "100"},
        {9.995, '.', "10"},
        // Ties round away from zero: 1.125 is exact in binary; 2.675 is not, but reads as 2.675.
        {1.125, '.', "1.13"},
        {2.675, '.', "2.68"},
        {0.3125, '.', "0.313"},
        {-1.125, '.', "-1.13"},
        {-19.5, '.', "-19.5"},
        {-0.00005, '.', "-5E-5"},
        {-1234, '.', "-1.23E3"},
        {-999.6, '.', "-1E3"},
        // The locale's separator, in fixed and in scientific form.
        {19.5, ',', "19,5"},
        {0.0875, ',', "0,0875"},
        {1234, ',', "1,23E3"},
        {-1.0625, ',', "-1,06"},
        {26, ',', "26"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatDisplay(c.value, c.sep), c.expected) << c.value << " with '" << c.sep << "'";
    }
}

// Four significant digits are kept with trailing zeros, so 12 gives "12.00" and 100 gives "100.0";
// digits past the fourth become zeros, so 16412.3 gives "16,410". Thousands are grouped with
// commas, and NaN and infinities read "n/a".
TEST(FormatReadable, FourSignificantDigitsGroupedAndNeverScientific) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {16412.3, "16,410"},
        {1012.4, "1,012"},
        {12, "12.00"},
        {63.214, "63.21"},
        {0.28496, "0.2850"},
        {999.96, "1,000"},
        {9999.5, "10,000"},  // rounding into the next decade keeps 4 digits, not 5
        {1234567.8, "1,235,000"},
        {1e12, "1,000,000,000,000"},
        {0.000123456, "0.0001235"},
        {1.5e-7, "0.0000001500"},
        {100, "100.0"},
        {1000, "1,000"},
        {1.00005, "1.000"},
        {2.675, "2.675"},
        {1.23456, "1.235"},
        {0, "0"},
        {-0.0, "0"},
        {-16412.3, "-16,410"},
        {-0.5, "-0.5000"},
        {std::nan(""), "n/a"},
        {HUGE_VAL, "n/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatReadable(c.value), c.expected) << c.value;
    // The second argument sets the significant digits: two turn 12.3456 into "12", six turn 1234.5
    // into "1,234.50".
    EXPECT_EQ(FormatReadable(12.3456, 2), "12");
    EXPECT_EQ(FormatReadable(1234.5, 6), "1,234.50");
}

// The change is formatted like FormatReadable with a + on positive values; the percent keeps three
// significant digits, so 1.2749 gives "+1.27 %". Zero gets no sign, a NaN percent drops the
// bracket, and a non-finite change gives "n/a".
TEST(FormatChange, SignedWithItsPercentWhenThereIsOne) {
    const struct {
        double change, percent;
        const char* expected;
    } cases[] = {
        {-382.81, -40.594, "-382.8 (-40.6 %)"},
        {12, 1.2749, "+12.00 (+1.27 %)"},
        {16412.3, 250, "+16,410 (+250 %)"},
        {0, 0, "0 (0 %)"},
        {-0.5, std::nan(""), "-0.5000"},  // no figure to take a percent of
        {std::nan(""), 3, "n/a"},
        {-HUGE_VAL, -100, "n/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatChange(c.change, c.percent), c.expected) << c.change;
}

// Digits are never grouped, and a value that rounds to zero loses its minus sign: -0.001 at two
// decimals gives "0.00".
TEST(FormatFixed, DecimalsAsAskedWithTheSeparatorAndNoNegativeZero) {
    struct {
        double value;
        int decimals;
        char sep;
        const char* expected;
    } const cases[] = {
        {111.754, 2, '.', "111.75"},
        {-12.6037, 2, ',', "-12,60"},
        {0.1875, 4, '.', "0.1875"},
        {2.4, 0, '.', "2"},
        {-0.001, 2, '.', "0.00"},
        {12345.678, 1, ',', "12345,7"},
        {1e20, 1, '.', "100000000000000000000.0"},
        {std::nan(""), 2, '.', "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals, c.sep), c.expected) << c.value;
}

// Up to ten significant digits: 1/3 gives ten threes and 2/3 rounds its last digit up to 7.
// 123456789012345 rounds to 1234567890 followed by zeros, while 1e15 and 1.5e-7 switch to E
// notation.
TEST(FormatSlot, KeepsUpToTenDigitsInFixedNotationWherePractical) {
    const FormatCase cases[] = {
        {1.0625, '.', "1.0625"},
        {18.5, '.', "18.5"},
        {225, '.', "225"},
        {0.15625, '.', "0.15625"},
        {37.75, '.', "37.75"},
        {1.3001, '.', "1.3001"},
        {0, '.', "0"},
        {-0.0, '.', "0"},
        {0.1, '.', "0.1"},
        {1.0 / 3.0, '.', "0.3333333333"},
        {2.0 / 3.0, '.', "0.6666666667"},
        {0.00001, '.', "0.00001"},
        {123456789012345.0, '.', "123456789000000"},
        {1e15, '.', "1E15"},
        {1.5e-7, '.', "1.5E-7"},
        {-2.5, ',', "-2,5"},
        {1.5e-7, ',', "1,5E-7"},
        {200, ',', "200"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatSlot(c.value, c.sep), c.expected) << c.value << " with '" << c.sep << "'";
    }
}

TEST(FormatSlot, ReadsBackToTheSameDouble) {
    // Every value has at most ten significant digits, so the ten digits FormatSlot keeps name the
    // same double; the list runs from the smallest subnormal, 4.9e-324, to near the largest
    // double.
    const double values[] = {1.0625,         1.3001,  0.1,          0.3,    2.675,           1234567.891,
                             9.999999999e-6, 3.14159, -0.0254,      1e-300, 1.797693134e308, 4.9e-324,
                             123456.7891,    0.007,   -987654321.0, 1e14,   1.000000001};
    for (char sep : {'.', ','}) {
        for (double v : values) {
            const std::string text = FormatSlot(v, sep);
            EXPECT_EQ(StrToFloat(text, sep), v) << text;
        }
    }
}

// An entered figure echoed for people never turns into E notation, and still reads back.
TEST(FormatPlain, KeepsTheSlotsDigitsInPositionalNotation) {
    const FormatCase cases[] = {
        {1e-9, '.', "0.000000001"},
        {1.5e-7, ',', "0,00000015"},
        {25, '.', "25"},
        {12.5, ',', "12,5"},
        {1.0 / 3.0, '.', "0.3333333333"},
        {1e15, '.', "1000000000000000"},
        {-0.0000123, '.', "-0.0000123"},
        {0, '.', "0"},
        {-0.0, '.', "0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatPlain(c.value, c.sep), c.expected) << c.value << " with '" << c.sep << "'";
    }
    // Values with long mantissas and tiny exponents must still read back exactly after positional
    // notation.
    for (const double v : {1e-9, 2.5e-12, 0.00001234567891, 33.3, 7.914788753}) {
        EXPECT_EQ(StrToFloat(FormatPlain(v)), v) << FormatPlain(v);
    }
}

TEST(FormatInt, WritesDecimalWithMinusSign) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(1), "1");
    EXPECT_EQ(FormatInt(-42), "-42");
    // INT_MIN has no positive counterpart in int, so it is a separate case.
    EXPECT_EQ(FormatInt(INT_MIN), "-2147483648");
}

struct IntCase {
    const char* text;
    std::optional<int> expected;  // empty: not a valid integer
};

// Accepted input is an optional sign, decimal digits (leading zeros allowed) and blanks only
// around the number; blanks inside, fractions, exponents, hex and values outside the 32-bit range
// are rejected.
TEST(StrToInt, ConvertsSignedDecimalsWithinThirtyTwoBits) {
    const IntCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {" 42 ", 42},  // blanks around the number are dropped
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"4 2", std::nullopt},
        {"42a", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"--1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const IntCase& c : cases) {
        if (c.expected) {
            EXPECT_EQ(StrToInt(c.text), *c.expected) << "'" << c.text << "'";
            continue;
        }
        // Rejection is reported only by throwing ConversionError; a return counts as acceptance,
        // and any other exception escapes and fails the case.
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "'" << c.text << "' was accepted";
        } catch (const ConversionError& e) {
            // The message quotes the input exactly as given, blanks included.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
}

struct FloatCase {
    const char* text;
    char sep;
    std::optional<double> expected;  // empty: not a valid floating point value
};

// The separator must match sep, so "1.5" fails with ','. Underflow gives zero while overflow
// fails, including "1000000e303", which is 1e309; inf, nan and hex forms are rejected.
TEST(StrToFloat, ConvertsWithTheLocaleSeparatorAndAnExponent) {
    const FloatCase cases[] = {
        {"1.5", '.', 1.5},
        {"1,5", ',', 1.5},
        {"-2.5e3", '.', -2500.0},
        {"2.5E-3", '.', 0.0025},
        {"2,5E+3", ',', 2500.0},
        {"+7", '.', 7.0},
        {"0", '.', 0.0},
        {".5", '.', 0.5},
        {"5.", '.', 5.0},
        {",25", ',', 0.25},
        {" 3.25 ", '.', 3.25},  // blanks around the number are dropped
        {"1.0625", '.', 1.0625},
        {"0.1", '.', 0.1},
        {"1e-400", '.', 0.0},  // underflow is zero, as in the calculation
        {"0.000001e-320", '.', 0.0},
        {"1e308", '.', 1e308},
        {"1.5", ',', std::nullopt},
        {"1,5", '.', std::nullopt},
        {"1,234.5", '.', std::nullopt},
        {"1e400", '.', std::nullopt},
        {"-1e400", '.', std::nullopt},
        {"1000000e303", '.', std::nullopt},
        {"1e99999999999999999999", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"-INF", '.', std::nullopt},
        {"infinity", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"NaN", '.', std::nullopt},
        {"0x1p3", '.', std::nullopt},
        {"", '.', std::nullopt},
        {"  ", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {"e5", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"1e+", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"1 000", '.', std::nullopt},
        {"1.5d", '.', std::nullopt},
        {"abc", '.', std::nullopt},
    };
    for (const FloatCase& c : cases) {
        if (c.expected) {
            EXPECT_EQ(StrToFloat(c.text, c.sep), *c.expected) << "'" << c.text << "' with '" << c.sep << "'";
            continue;
        }
        try {
            StrToFloat(c.text, c.sep);
            ADD_FAILURE() << "'" << c.text << "' with '" << c.sep << "' was accepted";
        } catch (const ConversionError& e) {
            // The message quotes the text exactly as given, in the same form as StrToInt uses.
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
}

}  // namespace
