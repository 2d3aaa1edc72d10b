// Fields of the program's CSV files (RFC 4180): text quoted where it must be, and numbers
// in the shortest form that reads back to the same double, with '.' whatever the locale.
#pragma once

#include <string>
#include <string_view>

// The text as one quoted field, quotes doubled, whatever it holds (the library's names).
std::string CsvQuoted(std::string_view text);

// The text as one field: quoted when it holds a comma, a quote or a line break, quotes doubled.
std::string CsvField(const std::string& text);

// The shortest decimal text that reads back to the same double, '.' as its separator.
std::string ExactNumber(double value);

// ExactNumber of a finite figure; empty for one that is not a number.
std::string CsvFigure(double value);
