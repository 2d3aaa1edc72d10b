// Lists and ranges of operating values for performance maps.
#include "sweep/ValueList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "base/Errors.h"
#include "display/NumberFormat.h"

namespace {

// What is refused, "'20:80:0' is not a valid list of values", and why.
[[noreturn]] void Refuse(const std::string& what, const std::string& why) {
    throw ConversionError(what + ": " + why);
}

std::string NotAList(const std::string& text) {
    return "'" + text + "' is not a valid list of values";
}

[[noreturn]] void NotAList(const std::string& text, const std::string& why) {
    Refuse(NotAList(text), why);
}

// Digits after the decimal separator of a number as written; -1 when it has an exponent,
// whose value is then taken as it comes.
int DecimalsOf(std::string_view number, char decimalSeparator) {
    if (number.find_first_of("eE") != std::string_view::npos)
        return -1;
    const std::size_t point = number.find(decimalSeparator);
    if (point == std::string_view::npos)
        return 0;
    std::size_t end = point + 1;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9') ++end;
    return static_cast<int>(end - point - 1);
}

std::vector<std::string> Split(const std::string& text, std::string_view separators) {
    std::vector<std::string> items;
    std::string item;
    for (const char ch : text) {
        if (separators.find(ch) != std::string_view::npos) {
            items.push_back(item);
            item.clear();
        } else {
            item += ch;
        }
    }
    items.push_back(item);
    return items;
}

bool Blank(const std::string& item) {
    return item.find_first_not_of(" \t") == std::string::npos;
}

double Rounded(double value, bool round, double scale) {
    const double scaled = value * scale;
    return round && std::isfinite(scaled) ? std::round(scaled) / scale : value;
}

// The whole steps of a range from:to:step, as a real number: it may be far more than any
// list could hold. `what` names the range in the messages.
double RangeSteps(const std::string& what, const std::vector<std::string>& parts, char sep) {
    if (parts.size() != 3)
        Refuse(what, "a range is from:to:step");
    const double from = StrToFloat(parts[0], sep);
    const double to = StrToFloat(parts[1], sep);
    const double step = StrToFloat(parts[2], sep);
    if (step == 0)
        Refuse(what, "the step is zero");
    const double span = (to - from) / step;
    if (!std::isfinite(span) || span < -1e-9)
        Refuse(what, "the step does not lead from the first value to the last");
    // A hair of tolerance: 0:0.3:0.1 divides to 2.9999999999999996 steps, and 0.3 belongs in.
    return std::floor(span + 1e-9);
}

std::vector<double> Range(const std::string& what, const std::vector<std::string>& parts, char sep) {
    const double steps = RangeSteps(what, parts, sep);
    if (steps + 1 > static_cast<double>(kMaxListValues))
        Refuse(what, "more than " + std::to_string(kMaxListValues) + " values");
    const double from = StrToFloat(parts[0], sep);
    const double step = StrToFloat(parts[2], sep);

    const int fromDecimals = DecimalsOf(parts[0], sep);
    const int stepDecimals = DecimalsOf(parts[2], sep);
    const int decimals = std::max(fromDecimals, stepDecimals);
    const bool round = fromDecimals >= 0 && stepDecimals >= 0 && decimals <= 15;
    const double scale = std::pow(10.0, decimals);
    std::vector<double> values;
    const auto count = static_cast<std::size_t>(steps) + 1;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double value = from + static_cast<double>(i) * step;
        values.push_back(Rounded(value, round, scale));
    }
    return values;
}

bool IsRange(const std::string& text) {
    if (Blank(text))
        NotAList(text, "it is empty");
    return text.find(':') != std::string::npos;
}

// The values of a list "20,40,60", up to `most` of them.
std::vector<double> Listed(const std::string& text, char decimalSeparator, std::size_t most) {
    std::vector<double> values;
    for (const std::string& item : Split(text, decimalSeparator == ',' ? ";" : ",;")) {
        if (Blank(item))
            NotAList(text, "a value is missing");
        values.push_back(StrToFloat(item, decimalSeparator));
        if (values.size() > most)
            NotAList(text, "more than " + std::to_string(most) + " values");
    }
    return values;
}

std::vector<double> ParseListOrRange(const std::string& text, char decimalSeparator) {
    if (IsRange(text))
        return Range(NotAList(text), Split(text, ":"), decimalSeparator);
    return Listed(text, decimalSeparator, kMaxListValues);
}

std::size_t CountListOrRange(const std::string& text, char decimalSeparator) {
    if (!IsRange(text))  // no more values than the text has characters
        return Listed(text, decimalSeparator, text.size()).size();
    const double steps = RangeSteps(NotAList(text), Split(text, ":"), decimalSeparator);
    // 2^64 and above saturate rather than overflow the conversion.
    constexpr double kBeyond = 18446744073709551616.0;
    return steps + 1 >= kBeyond ? std::numeric_limits<std::size_t>::max()
                                : static_cast<std::size_t>(steps) + 1;
}

// A number at fault is named within the whole of what the user wrote, `what`; a message
// that begins with `named` names it already.
template <class Read>
std::vector<double> NamingTheText(const std::string& named, const std::string& what, Read read) {
    try {
        return read();
    } catch (const ConversionError& error) {
        const std::string message = error.what();
        if (message.starts_with(named))
            throw;
        Refuse(what, message);
    }
}

}  // namespace

std::vector<double> ParseValueList(const std::string& text, char decimalSeparator) {
    return NamingTheText("'" + text + "'", NotAList(text),
                         [&] { return ParseListOrRange(text, decimalSeparator); });
}

std::size_t ValueListCount(const std::string& text, char decimalSeparator) {
    std::size_t count = 0;
    NamingTheText("'" + text + "'", NotAList(text), [&] {
        count = CountListOrRange(text, decimalSeparator);
        return std::vector<double>();
    });
    return count;
}

std::vector<double> ParseValueRange(const std::string& from, const std::string& to, const std::string& step,
                                    char decimalSeparator) {
    // In the words of the three boxes, not as one text the user never wrote.
    const std::string what =
        "The range from " + from + " to " + to + " in steps of " + step + " is not valid";
    return NamingTheText(what, what, [&] { return Range(what, {from, to, step}, decimalSeparator); });
}
