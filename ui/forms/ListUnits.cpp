// The numbers of a list box in other units.
#include "ui/forms/ListUnits.h"

#include <algorithm>

#include "base/Errors.h"
#include "display/NumberFormat.h"
#include "present/ShownPoint.h"
#include "sweep/ValueList.h"

std::string ConvertedListText(const std::string& text, TQuantity quantity, TUnitSystem from, TUnitSystem to,
                              char decimalSeparator) {
    if (from == to || !Converts(quantity))
        return text;
    try {
        ParseValueList(text, decimalSeparator);
    } catch (const ConversionError&) {
        return text;
    }
    // The list reads: each run of characters between separators is a number, with spaces
    // around it perhaps.
    const std::string separators = decimalSeparator == ',' ? ":;" : ":,;";
    std::string converted;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        const std::string item = text.substr(start, end - start);
        const std::size_t first = item.find_first_not_of(" \t");
        const std::size_t last = item.find_last_not_of(" \t");
        const double given = StrToFloat(item.substr(first, last - first + 1), decimalSeparator);
        std::string number = RecordValueText(GivenToImperial(given, quantity, from), quantity, to);
        std::replace(number.begin(), number.end(), '.', decimalSeparator);
        converted += item.substr(0, first) + number + item.substr(last + 1);
        if (end < text.size())
            converted += text[end];
        start = end + 1;
    }
    return converted;
}
