// Quoting and numbers of the program's CSV files: the library, the results log and the maps.
// libcsv quotes every field the program writes.
#include "base/CsvText.h"

#include <csv.h>

#include <charconv>
#include <cmath>

std::string CsvQuoted(std::string_view text) {
    std::string out(csv_write(nullptr, 0, text.data(), text.size()), '\0');
    csv_write(out.data(), out.size(), text.data(), text.size());
    return out;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    return CsvQuoted(text);
}

std::string ExactNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CsvFigure(double value) {
    return std::isfinite(value) ? ExactNumber(value) : std::string();
}
