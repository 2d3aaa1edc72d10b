#include "present/CsvTable.h"

#include "base/CsvText.h"

void WriteCsvHeader(std::ostream& out, const std::vector<TCsvColumn>& columns) {
    const char* separator = "";
    for (const TCsvColumn& column : columns) {
        out << separator << column.Name;
        separator = ",";
    }
    out << "\r\n";
}

void WriteCsvRow(std::ostream& out, const std::vector<TCsvColumn>& columns, const std::vector<TCsvCell>& cells) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out << ',';
        const TCsvCell& cell = cells[i];
        switch (columns[i].Kind) {
        case TCellKind::Text:
            out << CsvField(cell.Text);
            break;
        case TCellKind::Exact:
            out << ExactNumber(cell.Number);
            break;
        case TCellKind::Figure:
            out << CsvFigure(cell.Number);
            break;
        case TCellKind::Whole:
            out << static_cast<long long>(cell.Number);
            break;
        }
    }
    out << "\r\n";
}
