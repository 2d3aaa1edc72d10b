// A strict reader of RFC 4180 CSV for tests: CR LF line ends, quoted fields with doubled
// quotes; anything else is a failure of the writer under test.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

using CsvRows = std::vector<std::vector<std::string>>;

// Reads the text in one pass, building one field at a time; a row ends only at CR LF, so each line
// gives one row and keeps its empty fields. For example, "a,\r\n" gives the single row {"a", ""}.
inline CsvRows ReadCsv(const std::string& text) {
    CsvRows rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            // A quote may only open a field, so a"b fails here.
            if (!field.empty())
                throw std::runtime_error("quote inside an unquoted field");
            for (++i;; ++i) {
                if (i >= text.size())
                    throw std::runtime_error("unterminated quoted field");
                if (text[i] == '"') {
                    // Inside quotes, a doubled quote stands for one quote and both are skipped:
                    // "a""b" gives a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += text[i];
                }
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\r')
                throw std::runtime_error("text after a closing quote");
            // The comma or CR after the closing quote is left for the next pass, which stores the
            // field.
            continue;
        }
        if (text[i] == ',') {
            row.push_back(field);
            field.clear();
            ++i;
        } else if (text[i] == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                throw std::runtime_error("CR without LF");
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
            i += 2;
        } else if (text[i] == '\n') {
            throw std::runtime_error("LF without CR");
        } else {
            field += text[i++];
        }
    }
    // The text must end with CR LF; an empty text gives no rows.
    if (!field.empty() || !row.empty())
        throw std::runtime_error("last line not ended");
    return rows;
}

}  // namespace testsupport
