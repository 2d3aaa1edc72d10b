// The units shown and entered, and the conversions between them and the record's.
#include "base/Units.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The factors as their definitions give them, in long double: a pound-force is the
// weight of a pound, one kilowatt-hour 1000 / 745.69987158227022 horsepower-hours.
constexpr long double kExactKpaPerPsi = 6.894757293168361L;
constexpr long double kExactKgPerLb = 0.45359237L;
constexpr long double kExactKwPerHp = 0.74569987158227022L;

// clang-format off
constexpr std::array<TQuantityUnits, 11> kUnits = {{
    /* None */               {"", "", "", "", 1, 1},
    /* Length */             {"_in", "in", "_mm", "mm", kMillimetresPerInch, 25.4L},
    /* GaugePressure */      {"_psig", "psig", "_bar_g", "bar g", kKilopascalsPerPsi / 100, kExactKpaPerPsi / 100},
    /* SmallGaugePressure */ {"_psig", "psig", "_kpa_g", "kPa g", kKilopascalsPerPsi, kExactKpaPerPsi},
    /* Pressure */           {"_psi", "psi", "_bar", "bar", kKilopascalsPerPsi / 100, kExactKpaPerPsi / 100},
    /* Temperature */        {"_degc", "\u00b0C", "_degc", "\u00b0C", 1, 1},
    /* LocoSpeed */          {"_mph", "mph", "_kmh", "km/h", kKilometresPerMile, 1.609344L},
    /* Power */              {"_hp", "hp", "_kw", "kW", kWattsPerHorsepower / 1000, kExactKwPerHp},
    /* SteamFlow */          {"_lb_per_h", "lb/h", "_kg_per_h", "kg/h", kKilogramsPerPound, kExactKgPerLb},
    /* SteamRate */          {"_lb_per_ihp_h", "lb/(hp h)", "_kg_per_ikwh", "kg/kWh",
                              kKilogramsPerPound / (kWattsPerHorsepower / 1000), kExactKgPerLb / kExactKwPerHp},
    /* Force */              {"_lb", "lbf", "_kn", "kN", kKilogramsPerPound * kStandardGravity / 1000,
                              kExactKgPerLb * 9.80665L / 1000},
}};
// clang-format on
static_assert(static_cast<std::size_t>(TQuantity::Force) + 1 == kUnits.size());

// A metric text must carry more digits than a double to bring every double back: the
// long double holds them here.
static_assert(std::numeric_limits<long double>::digits >= 64);

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string ShortestText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// `value` to `significant` digits: as a plain decimal while its exponent lies between -5
// and 20, else in exponent form.
std::string SignificantText(long double value, int significant) {
    char buffer[128];
    const auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
    const std::string text(buffer, scientific.ptr);
    const int exponent = std::stoi(text.substr(text.find('e') + 1));
    if (exponent < -5 || exponent > 20)
        return text;
    const int decimals = std::max(0, significant - 1 - exponent);
    const auto fixed =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, fixed.ptr);
}

// The significant digits of a decimal text: those of its mantissa from the first that is
// not zero; an integer's trailing zeros count ("250" has 3).
int SignificantDigits(std::string_view text) {
    text = text.substr(0, text.find_first_of("eE"));
    int digits = 0;
    bool leading = true;
    for (const char ch : text) {
        if (ch < '0' || ch > '9' || (leading && ch == '0'))
            continue;
        leading = false;
        ++digits;
    }
    return std::max(digits, 1);
}

// A fixed text without the zeros at the end of its fraction: "14.80" -> "14.8".
std::string WithoutTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos || text.find_first_of("eE") != std::string::npos)
        return text;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

}  // namespace

std::string_view UnitSystemName(TUnitSystem system) {
    return system == TUnitSystem::Metric ? "metric" : "imperial";
}

std::optional<TUnitSystem> UnitSystemFromName(std::string_view name) {
    if (name == "imperial")
        return TUnitSystem::Imperial;
    if (name == "metric")
        return TUnitSystem::Metric;
    return std::nullopt;
}

const TQuantityUnits& QuantityUnits(TQuantity quantity) {
    return kUnits[static_cast<std::size_t>(quantity)];
}

bool Converts(TQuantity quantity) {
    return quantity != TQuantity::None && quantity != TQuantity::Temperature;
}

double FromImperial(double imperial, TQuantity quantity, TUnitSystem system) {
    if (system == TUnitSystem::Imperial || !Converts(quantity))
        return imperial;
    return imperial * QuantityUnits(quantity).Factor;
}

double ToImperial(long double value, TQuantity quantity, TUnitSystem system) {
    if (system == TUnitSystem::Imperial || !Converts(quantity))
        return static_cast<double>(value);
    return static_cast<double>(value / QuantityUnits(quantity).ExactFactor);
}

std::string_view UnitText(std::string_view imperialText, TQuantity quantity, TUnitSystem system) {
    if (system == TUnitSystem::Imperial || !Converts(quantity))
        return imperialText;
    return QuantityUnits(quantity).MetricUnit;
}

std::string UnitName(std::string_view imperialName, TQuantity quantity, TUnitSystem system) {
    if (system == TUnitSystem::Imperial || !Converts(quantity))
        return std::string(imperialName);
    const TQuantityUnits& units = QuantityUnits(quantity);
    if (imperialName.ends_with(units.ImperialSuffix))
        imperialName.remove_suffix(units.ImperialSuffix.size());
    return std::string(imperialName) + std::string(units.MetricSuffix);
}

std::string RecordValueText(double imperial, TQuantity quantity, TUnitSystem system) {
    if (system == TUnitSystem::Imperial || !Converts(quantity) || !std::isfinite(imperial))
        return ShortestText(imperial);
    // The metric value to the long double's precision: its division by the same factor
    // lies within a few units of the long double's last place of `imperial`, so rounds to
    // it. The shortest text that still does is the one written.
    const long double metric = static_cast<long double>(imperial) * QuantityUnits(quantity).ExactFactor;
    for (int significant = 1; significant <= std::numeric_limits<long double>::max_digits10; ++significant) {
        const std::string text = SignificantText(metric, significant);
        long double read = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
        if (result.ec == std::errc() && SameBits(ToImperial(read, quantity, system), imperial))
            return text;
    }
    return SignificantText(metric, std::numeric_limits<long double>::max_digits10);
}

std::string RecordValueForPeople(double imperial, TQuantity quantity, TUnitSystem system) {
    const std::string exact = RecordValueText(imperial, quantity, system);
    if (system == TUnitSystem::Imperial || !Converts(quantity) || !std::isfinite(imperial))
        return exact;
    const int stored = SignificantDigits(ShortestText(imperial));
    if (SignificantDigits(exact) <= stored + 2)
        return exact;
    const long double metric = static_cast<long double>(imperial) * QuantityUnits(quantity).ExactFactor;
    for (int significant = stored + 1; significant < std::numeric_limits<long double>::max_digits10;
         ++significant) {
        const std::string text = SignificantText(metric, significant);
        long double read = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), read).ec != std::errc())
            break;
        const std::string back = SignificantText(ToImperial(read, quantity, system), stored);
        double backValue = 0;
        if (std::from_chars(back.data(), back.data() + back.size(), backValue).ec == std::errc() &&
            SameBits(backValue, imperial))
            return WithoutTrailingZeros(text);
    }
    return exact;
}

double ShownValue(double imperial, TQuantity quantity, TUnitSystem units) {
    if (units == TUnitSystem::Imperial || !Converts(quantity) || !std::isfinite(imperial))
        return imperial;
    const std::string text = RecordValueText(imperial, quantity, units);
    double shown = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), shown);
    return result.ec == std::errc() ? shown : FromImperial(imperial, quantity, units);
}

double GivenToImperial(double given, TQuantity quantity, TUnitSystem units) {
    if (units == TUnitSystem::Imperial || !Converts(quantity) || !std::isfinite(given))
        return given;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, given);
    long double read = 0;
    const auto result = std::from_chars(buffer, written.ptr, read);
    return ToImperial(result.ec == std::errc() ? read : given, quantity, units);
}
