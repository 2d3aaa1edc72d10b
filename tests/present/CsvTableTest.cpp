// The typed cells of the program's CSV files: each kind written as its column says.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "present/CsvTable.h"

namespace {

// Not-a-number and infinity show the one split between the number kinds: an Exact cell writes any
// number, even one that is not finite, while a Figure cell leaves such a value empty.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One case: the kind of the column, the cell put in it, and the text expected for that cell alone,
// before the separator.
struct TCellCase {
    TCellKind Kind;
    TCsvCell Cell;
    std::string Written;
};

TEST(CsvTable, EachKindIsWrittenAsItsColumnSays) {
    const std::vector<TCellCase> cases = {
        {TCellKind::Text, TextCell("plain"), "plain"},
        {TCellKind::Text, TextCell("Big \"Jim\", 4-4-0"), "\"Big \"\"Jim\"\", 4-4-0\""},
        {TCellKind::Text, TextCell(""), ""},
        {TCellKind::Exact, NumberCell(0.1), "0.1"},
        {TCellKind::Exact, NumberCell(-0.0), "-0"},
        {TCellKind::Exact, NumberCell(kInf), "inf"},  // a number always, even one that is not finite
        {TCellKind::Figure, NumberCell(1e-300), "1e-300"},
        {TCellKind::Figure, NumberCell(kNaN), ""},
        {TCellKind::Figure, NumberCell(-kInf), ""},
        {TCellKind::Whole, NumberCell(14), "14"},
        {TCellKind::Whole, NumberCell(-3), "-3"},
    };
    for (const TCellCase& c : cases) {
        std::ostringstream out;
        // Each case fills the first of two columns and a Whole 7 fills the second, so the expected
        // row is the case's text, then ",7" and a CRLF ending; this also shows a quoted or empty
        // first cell keeps the separator in place.
        WriteCsvRow(out, {{"x", c.Kind}, {"y", TCellKind::Whole}}, {c.Cell, NumberCell(7)});
        EXPECT_EQ(out.str(), c.Written + ",7\r\n") << c.Written;
    }
    std::ostringstream header;
    // The header writes bare names whatever the columns' kinds, also comma-separated and
    // CRLF-terminated.
    WriteCsvHeader(header, {{"a", TCellKind::Text}, {"b_psi", TCellKind::Figure}});
    EXPECT_EQ(header.str(), "a,b_psi\r\n");
}

}  // namespace
