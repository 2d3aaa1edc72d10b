// The units shown: the exact factors against published conversions, the metric names and
// units of the published keys, and stored values that come back from their metric text
// bit for bit, whatever the double.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/Units.h"
#include "tests/support/TestNaming.h"

namespace {

using enum TQuantity;
constexpr TUnitSystem kMetric = TUnitSystem::Metric;
constexpr TUnitSystem kImperial = TUnitSystem::Imperial;

struct ConversionCase {
    std::string name;
    TQuantity quantity;
    double imperial;
    double metric;  // as conversion tables give it
    std::string imperialName, metricName, metricUnit;
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

// A figure converts by its quantity's factor, its published name and unit follow, and
// imperial leaves all three as they are.
TEST_P(Conversion, GivesTheMetricFigureNameAndUnit) {
    const ConversionCase& c = GetParam();
    EXPECT_NEAR(FromImperial(c.imperial, c.quantity, kMetric), c.metric, 1e-12 * std::abs(c.metric));
    EXPECT_EQ(FromImperial(c.imperial, c.quantity, kImperial), c.imperial);
    EXPECT_NEAR(ToImperial(c.metric, c.quantity, kMetric), c.imperial, 1e-12 * std::abs(c.imperial));
    EXPECT_EQ(UnitName(c.imperialName, c.quantity, kMetric), c.metricName);
    EXPECT_EQ(UnitName(c.imperialName, c.quantity, kImperial), c.imperialName);
    EXPECT_EQ(UnitText("imperial text", c.quantity, kMetric), c.metricUnit);
    EXPECT_EQ(UnitText("imperial text", c.quantity, kImperial), "imperial text");
}

INSTANTIATE_TEST_SUITE_P(
    Units, Conversion,
    ::testing::Values(ConversionCase{"Length", Length, 1, 25.4, "lap_in", "lap_mm", "mm"},
                      ConversionCase{"GaugePressure", GaugePressure, 100, 6.894757293168361, "po_psig",
                                     "po_bar_g", "bar g"},
                      ConversionCase{"SmallGaugePressure", SmallGaugePressure, 2, 13.789514586336722,
                                     "blast_pressure_psig", "blast_pressure_kpa_g", "kPa g"},
                      ConversionCase{"Pressure", Pressure, 14.503773773022, 1, "mep_psi", "mep_bar", "bar"},
                      ConversionCase{"LocoSpeed", LocoSpeed, 60, 96.56064, "speed_mph", "speed_kmh", "km/h"},
                      ConversionCase{"Power", Power, 1000, 745.69987158227022, "indicated_power_hp",
                                     "indicated_power_kw", "kW"},
                      ConversionCase{"SteamFlow", SteamFlow, 1000, 453.59237, "steam_consumption_lb_per_h",
                                     "steam_consumption_kg_per_h", "kg/h"},
                      ConversionCase{"SteamRate", SteamRate, 1, 0.6082773878418, "steam_rate_lb_per_ihp_h",
                                     "steam_rate_kg_per_ikwh", "kg/kWh"},
                      ConversionCase{"Force", Force, 1000, 4.4482216152605, "tractive_effort_lb",
                                     "tractive_effort_kn", "kN"},
                      ConversionCase{"Temperature", Temperature, 350, 350, "suptemp_degc", "suptemp_degc",
                                     "imperial text"},
                      ConversionCase{"None", None, 0.3, 0.3, "mep_ratio", "mep_ratio", "imperial text"}),
    testsupport::CaseName());

TEST(UnitSystem, IsNamedImperialOrMetricAndNothingElse) {
    EXPECT_EQ(UnitSystemFromName("imperial"), kImperial);
    EXPECT_EQ(UnitSystemFromName("metric"), kMetric);
    for (const char* bad : {"", "Metric", "si", "metric "})
        EXPECT_EQ(UnitSystemFromName(bad), std::nullopt) << bad;
    EXPECT_EQ(UnitSystemName(kMetric), "metric");
    EXPECT_EQ(UnitSystemName(kImperial), "imperial");
}

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The stored double the metric text of `value` reads back to, as an import reads it.
double ReadBack(double value, TQuantity quantity) {
    const std::string text = RecordValueText(value, quantity, kMetric);
    long double metric = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), metric);
    EXPECT_EQ(result.ec, std::errc()) << text;
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return ToImperial(metric, quantity, kMetric);
}

// Every double comes back: the ones a double in mm could not tell apart (two inches to one
// mm double where the mm are coarser), the extremes, -0 and a spread of bit patterns.
TEST(RecordValueText, MetricTextGivesEveryStoredDoubleBack) {
    std::vector<double> values = {0.875,
                                  -0.0,
                                  0.0,
                                  2.0 / 3.0,
                                  0.1,
                                  1e-300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min()};
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double any = std::bit_cast<double>(state);
        if (std::isfinite(any))
            values.push_back(any);
        values.push_back(1 + static_cast<double>(state >> 11) * 0x1p-53 * 99);  // 1 to 100, every bit used
    }
    for (const TQuantity quantity : {Length, GaugePressure, LocoSpeed, Power})
        for (const double value : values)
            ASSERT_EQ(Bits(ReadBack(value, quantity)), Bits(value))
                << value << " as " << RecordValueText(value, quantity, kMetric);
}

struct TextCase {
    std::string name;
    double value;
    TQuantity quantity;
    TUnitSystem units;
    std::string text;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ValueText : public ::testing::TestWithParam<TextCase> {};

// A value of few digits keeps few in metric, as a plain decimal; imperial and a value
// that does not convert are written as they are stored.
TEST_P(ValueText, IsTheShortestThatReadsBack) {
    EXPECT_EQ(RecordValueText(GetParam().value, GetParam().quantity, GetParam().units), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Units, ValueText,
                         ::testing::Values(TextCase{"Lap", 0.875, Length, kMetric, "22.225"},
                                           TextCase{"Wheel", 74, Length, kMetric, "1879.6"},
                                           TextCase{"Hundred", 100 / 25.4, Length, kMetric, "100"},
                                           TextCase{"Tiny", 1e-10, Length, kMetric, "2.54e-09"},
                                           TextCase{"NegativeZero", -0.0, Length, kMetric, "-0"},
                                           TextCase{"Imperial", 0.875, Length, kImperial, "0.875"},
                                           TextCase{"Temperature", 350.5, Temperature, kMetric, "350.5"}),
                         testsupport::CaseName());

class PeopleText : public ::testing::TestWithParam<TextCase> {};

// A converted value shows the digits its stored value carries, and one more; a conversion
// that is exact within one digit more shows exactly; imperial is the stored value as it is.
TEST_P(PeopleText, CarriesTheStoredValuesPrecision) {
    EXPECT_EQ(RecordValueForPeople(GetParam().value, GetParam().quantity, GetParam().units), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Units, PeopleText,
                         ::testing::Values(TextCase{"ChestPressure", 215, GaugePressure, kMetric, "14.82"},
                                           TextCase{"RoundHundreds", 250, GaugePressure, kMetric, "17.24"},
                                           TextCase{"ExactLap", 1.5, Length, kMetric, "38.1"},
                                           TextCase{"ExactOneDigitLonger", 0.875, Length, kMetric, "22.225"},
                                           TextCase{"ExactTwoDigitsLonger", 72, Length, kMetric, "1829"},
                                           TextCase{"GivenInMetric",
                                                    GivenToImperial(15, GaugePressure, kMetric),
                                                    GaugePressure, kMetric, "15"},
                                           TextCase{"Zero", 0, GaugePressure, kMetric, "0"},
                                           TextCase{"Imperial", 14.823728180311976, GaugePressure, kImperial,
                                                    "14.823728180311976"},
                                           TextCase{"Temperature", 350.25, Temperature, kMetric, "350.25"}),
                         testsupport::CaseName());

// The significant digits of a decimal text, leading zeros and an exponent left out.
int Significant(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (const char ch : text.substr(0, text.find('e'))) {
        if (ch < '0' || ch > '9' || (leading && ch == '0'))
            continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// Over a spread of values of few digits: the text read back and rounded to the stored
// value's own digits gives the stored value, and never needs more digits than the exact one.
TEST(RecordValueForPeople, ReadsBackToTheStoredValueAtItsPrecision) {
    for (const TQuantity quantity : {Length, GaugePressure, SmallGaugePressure, LocoSpeed, Power})
        for (int i = 1; i <= 4000; ++i) {
            const double value = i % 2 == 0 ? i / 8.0 : i * 0.01;
            const int digits = Significant(RecordValueText(value, quantity, kImperial));
            const std::string text = RecordValueForPeople(value, quantity, kMetric);
            const int exact = Significant(RecordValueText(value, quantity, kMetric));
            long double metric = 0;
            ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), metric).ec, std::errc())
                << text;
            std::ostringstream back;
            back.precision(digits);
            back << ToImperial(metric, quantity, kMetric);
            EXPECT_EQ(std::stod(back.str()), value) << value << " as " << text << " reads " << back.str();
            EXPECT_LE(Significant(text), exact) << value << " as " << text;
        }
}

}  // namespace
