// The CSV of a performance map: its columns, quoting, and figures that read back exactly.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "present/Figures.h"
#include "present/SweepCsv.h"
#include "tests/support/Csv.h"
#include "tests/support/PublishedNames.h"
#include "tests/support/ReferenceEngines.h"

namespace {

using testsupport::ReadCsv;

// ReadBack parses with from_chars, which reads the shortest round-trip text back to the exact
// double. It starts at NaN so a failed parse can't pass as a number, and the second check requires
// the whole field to be consumed, so trailing characters such as a unit fail the test.
double ReadBack(const std::string& text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc()) << text;
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

// Two points made by hand, so every column's content is known: one ok with awkward
// figures, one that faulted, and a cancelled one that has no row.
struct CsvFixture : ::testing::Test {
    void SetUp() override {
        // The name holds a double quote, a comma and a byte outside ASCII. It reads back as one
        // field only if the writer quotes and escapes it, and the OkRow test expects the byte
        // converted to UTF-8.
        plan.Engine = testsupport::TwoCylinderLoco("Big \"Jim\", 4-4-0 \xE9");
        // 0.1 has no exact binary form, so it checks full-precision output. 0 is the speed the
        // fault point carries.
        plan.Speeds = {0.1, 0};
        plan.CutoffPercent = {12.5};
        plan.TcoverC = 150;
        plan.Cb = 0.9;

        TPointResult ok;
        ok.Speed = 0.1;
        ok.CutoffPercent = 12.5;
        ok.Status = TPointStatus::Ok;
        ok.Passes = 7;
        ok.Notes = {"Out of range of Steam Tables"};
        double value = 1.0 / 3.0;
        // Each value is the previous one times -7.1, starting from 1/3 (about -2.3667, then
        // 16.803, …). Signs alternate and every figure needs all its significant digits to read
        // back bit for bit.
        for (std::size_t i = 0; i < ResultFields().size(); ++i) ok.Values.push_back(value *= -7.1);
        // SteamRate gets a 17-digit value; every other derived field gets the double just above
        // 80, which reads back as itself only if no digit is dropped.
        for (const TResultField& field : DerivedFields())
            ok.Derived.push_back(field.Key == "SteamRate" ? 12.345678901234567 : std::nextafter(80.0, 81.0));
        TPointResult fault;
        fault.Speed = 0;
        fault.CutoffPercent = 12.5;
        fault.Status = TPointStatus::Fault;
        fault.Message = "Floating point division by zero";
        fault.Passes = 0;
        // Left at its defaults; HeaderThenOneRowPerPointThatRan expects it to produce no row.
        TPointResult cancelled;
        points = {ok, fault, cancelled};
    }

    // The expected column order has nine fixed columns, then every result field by name except
    // passes (already the ninth), then the two derived columns last.
    std::vector<std::string> Header() const {
        std::vector<std::string> header{"engine", "speed",  "speed_unit", "cutoff_percent", "tcover_degc",
                                        "cb",     "status", "message",    "passes"};
        for (const TResultField& field : ResultFields())
            if (field.Name != "passes")
                header.emplace_back(field.Name);
        header.emplace_back("steam_rate_lb_per_ihp_h");
        header.emplace_back("mep_psi");
        return header;
    }

    testsupport::CsvRows Written() const {
        std::ostringstream out;
        // Writes to a string stream and parses it back with the support CSV reader, so tests
        // compare fields after unquoting.
        WriteSweepCsv(out, plan, points);
        return ReadCsv(out.str());
    }

    TSweepPlan plan;
    std::vector<TPointResult> points;
};

TEST_F(CsvFixture, HeaderThenOneRowPerPointThatRan) {
    const testsupport::CsvRows rows = Written();
    // Header, ok row and fault row; the cancelled point adds nothing.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Header());
    // Every row, the fault's included, has as many fields as the header.
    for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
}

TEST_F(CsvFixture, OkRowReadsBackToTheSameDoubles) {
    const testsupport::CsvRows rows = Written();
    ASSERT_GE(rows.size(), 2u);
    const std::vector<std::string>& row = rows[1];
    const std::vector<std::string> header = Header();
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(row[0], "Big \"Jim\", 4-4-0 \xC3\xA9");  // the Latin-1 name in UTF-8
    // Comparing bit patterns demands the identical double, not one merely close to it.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadBack(row[1])), std::bit_cast<std::uint64_t>(0.1));
    EXPECT_EQ(row[2], "mph");
    EXPECT_EQ(ReadBack(row[3]), 12.5);
    EXPECT_EQ(ReadBack(row[4]), 150.0);
    EXPECT_EQ(ReadBack(row[5]), 0.9);
    EXPECT_EQ(row[6], "ok");
    EXPECT_EQ(row[7], "Out of range of Steam Tables");
    EXPECT_EQ(row[8], "7");
    // From column 9 on, each header name is mapped back to its field key and PointValue supplies
    // the expected double, so both column order and value mapping are checked.
    for (std::size_t column = 9; column < header.size(); ++column) {
        const TResultField* field = testsupport::FieldNamed(header[column]);
        ASSERT_NE(field, nullptr) << header[column];
        const double expected = PointValue(points[0], field->Key);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadBack(row[column])), std::bit_cast<std::uint64_t>(expected))
            << header[column];
    }
}

// The warnings about an ok point's figures follow its boxes in the message column.
TEST_F(CsvFixture, MessageJoinsTheBoxesAndThenTheWarnings) {
    // Warnings follow the notes, each joined with "; ".
    points[0].Warnings = {"Indicated horsepower is -250.9 hp", "Steam consumption is -5.000 lb/h"};
    const testsupport::CsvRows rows = Written();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(
        rows[1][7],
        "Out of range of Steam Tables; Indicated horsepower is -250.9 hp; Steam consumption is -5.000 lb/h");
    // With no notes, the message starts at the first warning with no leading separator.
    points[0].Notes.clear();
    EXPECT_EQ(Written()[1][7], "Indicated horsepower is -250.9 hp; Steam consumption is -5.000 lb/h");
}

TEST_F(CsvFixture, FaultRowKeepsItsMessageAndNoFigures) {
    const testsupport::CsvRows rows = Written();
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string>& row = rows[2];
    EXPECT_EQ(row[1], "0");
    EXPECT_EQ(row[6], "fault");
    EXPECT_EQ(row[7], "Floating point division by zero");
    EXPECT_EQ(row[8], "0");
    // The fault point has no Values or Derived, so every figure column is an empty string.
    for (std::size_t column = 9; column < row.size(); ++column) EXPECT_EQ(row[column], "") << column;
}

TEST_F(CsvFixture, FigureThatIsNotANumberIsAnEmptyField) {
    // Every derived figure becomes NaN, and Loco 0 switches the speed unit column to "rpm". By
    // Header, the last two columns are the derived ones.
    points[0].Derived.assign(DerivedFields().size(), std::numeric_limits<double>::quiet_NaN());
    plan.Engine.Loco = 0;
    const testsupport::CsvRows rows = Written();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1][2], "rpm");
    EXPECT_EQ(rows[1][rows[1].size() - 2], "");
    EXPECT_EQ(rows[1].back(), "");
}

}  // namespace
