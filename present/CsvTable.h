// The tables of the program's CSV files as typed cells: the columns of a file and the cells
// of each row, made once and written as CSV here or handed as columns to the Python module,
// so that a column is listed in one place only.
#pragma once

#include <limits>
#include <ostream>
#include <string>
#include <vector>

// How a column's cells are written: a text quoted where it must be (CsvField); a number
// always in its shortest exact form (ExactNumber); a figure the same, or an empty field
// when it is not a finite number (CsvFigure); a whole number without a fraction.
enum class TCellKind { Text, Exact, Figure, Whole };

struct TCsvColumn {
    std::string Name;
    TCellKind Kind = TCellKind::Text;
};

// One cell: the text of a text column (UTF-8), else the number.
struct TCsvCell {
    std::string Text;
    double Number = std::numeric_limits<double>::quiet_NaN();
};

inline TCsvCell TextCell(std::string text) {
    return {std::move(text), std::numeric_limits<double>::quiet_NaN()};
}
inline TCsvCell NumberCell(double value) {
    return {{}, value};
}

// The column names joined by ',', ended by CR LF.
void WriteCsvHeader(std::ostream& out, const std::vector<TCsvColumn>& columns);
// The cells of one row, each written as its column's kind says, ended by CR LF.
void WriteCsvRow(std::ostream& out, const std::vector<TCsvColumn>& columns, const std::vector<TCsvCell>& cells);
