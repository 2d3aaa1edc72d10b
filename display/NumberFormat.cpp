// Numbers to text and back for the forms: the 3-digit display format, the slot format
// that reads back to the same double, and the strict text-to-number conversions.
// Nothing here looks at the C locale; the decimal separator is always passed in.
#include "display/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>
#include <system_error>

#include "base/Errors.h"

namespace {

// A finite non-zero magnitude as significant digits "d1d2..." (no trailing zeros) and
// the decimal exponent of d1: value = d1.d2d3... x 10^exp10.
struct Decimal {
    std::string digits;
    int exp10 = 0;
};

// precision < 0: the shortest digits that read back to the same double; otherwise
// precision + 1 significant digits, correctly rounded from the exact binary value.
Decimal toDecimal(double magnitude, int precision) {
    char buf[64];
    const std::to_chars_result r =
        precision < 0
            ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t ePos = text.find('e');
    Decimal d;
    for (char c : text.substr(0, ePos)) {
        if (c != '.')
            d.digits += c;
    }
    const std::string_view expText = text.substr(ePos + 1);
    std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), d.exp10);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounds to `count` significant digits, a tie (digit 5 with nothing after it) away from zero.
void roundDigits(Decimal& d, std::size_t count) {
    if (d.digits.size() <= count)
        return;
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        std::size_t i = count;
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exp10;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// Plain positional notation of digits x 10^exp10.
std::string fixedText(const Decimal& d, char sep) {
    const int intDigits = d.exp10 + 1;
    if (intDigits <= 0)
        return "0" + std::string(1, sep) + std::string(static_cast<std::size_t>(-intDigits), '0') + d.digits;
    const std::size_t n = static_cast<std::size_t>(intDigits);
    if (d.digits.size() <= n)
        return d.digits + std::string(n - d.digits.size(), '0');
    return d.digits.substr(0, n) + sep + d.digits.substr(n);
}

// d1[.d2...]E<exp10>, no plus sign and no leading zeros in the exponent.
std::string scientificText(const Decimal& d, char sep) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1)
        text += sep + d.digits.substr(1);
    return text + "E" + std::to_string(d.exp10);
}

std::string nonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

[[noreturn]] void notInteger(const std::string& text) {
    throw ConversionError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void notFloat(const std::string& text) {
    throw ConversionError("'" + text + "' is not a valid floating point value");
}

// Leading and trailing blanks are ignored, as the platform's own conversion does
// when a user leaves a space in a box; blanks inside the number are not.
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Rounding rule: the value is first written as the shortest decimal that reads back to
// the same double (what the user typed, or the figure the calculation holds), and that
// decimal is rounded half away from zero. So 1.125 shows as 1.13, and so does 2.675,
// whose double lies a hair below 2.675 but which is the number the user knows as 2.675.
std::string FormatDisplay(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return "0";
    Decimal d = toDecimal(std::fabs(value), -1);
    roundDigits(d, 3);
    const std::string sign = value < 0 ? "-" : "";
    // Fixed from 0.0001 up to below 1000: at most 3 digits before the point, 3 zeros after it.
    if (d.exp10 >= -4 && d.exp10 <= 2)
        return sign + fixedText(d, decimalSeparator);
    return sign + scientificText(d, decimalSeparator);
}

std::string FormatSlot(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return "0";
    // Ten significant digits rounded from the exact value give back any decimal of up to
    // ten digits, whose double is far closer to it than half a unit of the tenth digit.
    const Decimal d = toDecimal(std::fabs(value), 9);
    const std::string sign = value < 0 ? "-" : "";
    if (d.exp10 >= -5 && d.exp10 <= 14)
        return sign + fixedText(d, decimalSeparator);
    return sign + scientificText(d, decimalSeparator);
}

std::string FormatPlain(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return "0";
    const Decimal d = toDecimal(std::fabs(value), 9);
    return (value < 0 ? "-" : "") + fixedText(d, decimalSeparator);
}

std::string FormatReadable(double value, int significant) {
    if (!std::isfinite(value))
        return "n/a";
    if (value == 0)
        return "0";
    Decimal d = toDecimal(std::fabs(value), -1);
    const std::size_t count = static_cast<std::size_t>(std::max(significant, 1));
    roundDigits(d, count);
    d.digits.resize(count, '0');  // 12 shows as 12.00: every figure carries its digits
    std::string text = fixedText(d, '.');
    const std::size_t point = std::min(text.find('.'), text.size());
    for (std::size_t at = point; at > 3; at -= 3) text.insert(at - 3, 1, ',');
    return (value < 0 ? "-" : "") + text;
}

std::string FormatChange(double change, double percent) {
    if (!std::isfinite(change))
        return "n/a";
    const auto withSign = [](double value, int significant) {
        return (value > 0 ? "+" : "") + FormatReadable(value, significant);
    };
    std::string text = withSign(change, 4);
    if (std::isfinite(percent))
        text += " (" + withSign(percent, 3) + " %)";
    return text;
}

std::string FormatFixed(double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    char buf[400];  // the largest double has 309 digits before the point
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::max(decimals, 0));
    std::string text(buf, r.ptr);
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-')
        text.erase(0, 1);
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text[point] = decimalSeparator;
    return text;
}

std::string FormatInt(long long value) {
    return std::to_string(value);
}

int StrToInt(const std::string& text) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !std::all_of(s.begin(), s.end(), isDigit))
        notInteger(text);
    unsigned long long magnitude = 0;
    const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (r.ec != std::errc())
        notInteger(text);
    const unsigned long long limit = negative ? 1ULL + INT_MAX : static_cast<unsigned long long>(INT_MAX);
    if (magnitude > limit)
        notInteger(text);
    return negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
}

namespace {

template <class Real>
Real ParseReal(const std::string& text, char decimalSeparator) {
    const std::string_view s = trimBlanks(text);
    // [sign] digits [separator digits] [e|E [sign] digits], with a digit somewhere in
    // the mantissa; rewritten with '.' for the locale-free reader.
    std::size_t i = 0;
    auto digitsHere = [&] {
        const std::size_t from = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        return s.substr(from, i - from);
    };
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::string_view intPart = digitsHere();
    std::string_view fracPart;
    if (i < s.size() && s[i] == decimalSeparator) {
        ++i;
        fracPart = digitsHere();
    }
    if (intPart.empty() && fracPart.empty())
        notFloat(text);
    std::string normal = std::string(intPart) + "." + std::string(fracPart);
    long exponent = 0;  // saturated: only its sign matters once it is this large
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negativeExponent = s[i++] == '-';
        const std::string_view expPart = digitsHere();
        if (expPart.empty())
            notFloat(text);
        for (char c : expPart) exponent = std::min(exponent * 10 + (c - '0'), 1000000L);
        if (negativeExponent)
            exponent = -exponent;
        normal += "e" + std::to_string(exponent);
    }
    if (i != s.size())
        notFloat(text);

    Real value = 0;
    const std::from_chars_result r = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Below the smallest number is zero, as underflow is everywhere else; above the
        // largest is not a number the program can hold. The decimal exponent of the first
        // significant digit tells the two apart.
        const std::size_t intLead = intPart.find_first_not_of('0');
        const long lead = intLead != std::string_view::npos
                              ? static_cast<long>(intPart.size() - intLead) - 1 + exponent
                              : -static_cast<long>(fracPart.find_first_not_of('0')) - 1 + exponent;
        if (lead >= 0)
            notFloat(text);
        value = 0;
    } else if (r.ec != std::errc() || r.ptr != normal.data() + normal.size()) {
        notFloat(text);
    }
    return negative ? -value : value;
}

}  // namespace

double StrToFloat(const std::string& text, char decimalSeparator) {
    return ParseReal<double>(text, decimalSeparator);
}

long double StrToLongDouble(const std::string& text, char decimalSeparator) {
    return ParseReal<long double>(text, decimalSeparator);
}
