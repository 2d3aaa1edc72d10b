// Quoting and numbers of the CSV files: the results log and the performance maps.
#include "calc/CsvText.h"

#include <charconv>
#include <cmath>

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

std::string ExactNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CsvFigure(double value) {
    return std::isfinite(value) ? ExactNumber(value) : std::string();
}
