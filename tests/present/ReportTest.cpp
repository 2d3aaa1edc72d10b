// The engine report's pages as data, without drawing: the pages each part takes and the
// contents that point at them, the valve events of each cut-off asked for, the record's
// hash, and the faults listed by their places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "calc/ValveEvents.h"
#include "present/InputTexts.h"
#include "present/Report.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"

namespace {

TPointResult Faulted(double speed, double cutoff, const std::string& message) {
    TPointResult point;
    point.Speed = speed;
    point.CutoffPercent = cutoff;
    point.Status = TPointStatus::Fault;
    point.Message = message;
    return point;
}

TReportInput Input(std::size_t points, std::size_t mapFaults, std::size_t curveSpeeds) {
    TReportInput input;
    input.Engine = testsupport::TwoCylinderLoco();
    for (std::size_t i = 0; i < points; ++i) input.Points.push_back(Faulted(10.0 + static_cast<double>(i), 25, "x"));
    if (mapFaults != 0) {
        input.MapPlan = TSweepPlan{input.Engine, {}, {25}, 150, 0.9, {}};
        for (std::size_t i = 0; i < mapFaults; ++i)
            input.Map.push_back(Faulted(static_cast<double>(i), 25, "fault " + std::to_string(i)));
    }
    if (curveSpeeds != 0) {
        input.EnvelopePlan = TEnvelopePlan{input.Engine, 15000, {}, 150, 0.9, {}};
        for (std::size_t i = 0; i < curveSpeeds; ++i) {
            TEnvelopeRow row;
            row.Speed = static_cast<double>(i + 1);
            row.Status = TEnvelopeStatus::LongestUsesLess;
            row.Message = "uses less";
            input.Envelope.push_back(row);
        }
    }
    return input;
}

std::vector<TReportPageKind> Kinds(const TReport& report) {
    std::vector<TReportPageKind> kinds;
    for (const TReportPage& page : report.Pages) kinds.push_back(page.Kind);
    return kinds;
}

using K = TReportPageKind;

// Each part takes its pages in order, a table running over as many as its lines need; the
// contents name the first page of each part, and of each point while they fit.
TEST(ReportPages, EachPartTakesItsPagesAndTheContentsPointAtThem) {
    struct Case {
        std::size_t points, mapFaults, curveSpeeds;
        std::vector<K> kinds;
        std::vector<std::size_t> contents;  // the page of each entry
    };
    const std::size_t full = kReportLinesPerPage;
    const Case cases[] = {
        {1, 0, 0, {K::Engine, K::Point}, {1, 2}},
        {2, 2 * full + 1, 0, {K::Engine, K::Point, K::Point, K::Map, K::Faults, K::Faults, K::Faults}, {1, 2, 3, 4, 5}},
        {0, 0, full + 1, {K::Engine, K::Map, K::EnvelopeTable, K::EnvelopeTable}, {1, 2, 3}},
        {0, full, full, {K::Engine, K::Map, K::EnvelopeTable, K::Faults}, {1, 2, 3, 4}},
        // Too many points to list: one entry for them all.
        {kPointsListed + 1, 1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.mapFaults) + " faults, " +
                     std::to_string(c.curveSpeeds) + " speeds");
        const TReport report = MakeReport(Input(c.points, c.mapFaults, c.curveSpeeds));
        std::vector<K> kinds = c.kinds;
        std::vector<std::size_t> contents = c.contents;
        if (c.points > kPointsListed) {
            kinds.assign(1, K::Engine);
            kinds.insert(kinds.end(), c.points, K::Point);
            kinds.insert(kinds.end(), {K::Map, K::Faults});
            contents = {1, 2, c.points + 2, c.points + 3};
        }
        EXPECT_EQ(Kinds(report), kinds);
        std::vector<std::size_t> pages;
        for (const TContentsEntry& entry : report.Contents) pages.push_back(entry.Page);
        EXPECT_EQ(pages, contents);
        // Every line of a table is on one page and one only, in order.
        std::size_t faults = 0, rows = 0;
        for (const TReportPage& page : report.Pages) {
            if (page.Kind == K::Faults) {
                for (const std::string& line : report.FaultLines(page.Item)) {
                    EXPECT_NE(line.find(": fault " + std::to_string(faults++)), std::string::npos) << line;
                }
            }
            if (page.Kind == K::EnvelopeTable) {
                for (const std::vector<std::string>& row : report.EnvelopeRows(page.Item)) {
                    EXPECT_EQ(row.front(), std::to_string(++rows));
                }
            }
        }
        EXPECT_EQ(faults, c.mapFaults);
        EXPECT_EQ(rows, c.curveSpeeds);
    }
    const TReport many = MakeReport(Input(kPointsListed + 1, 0, 0));
    EXPECT_EQ(many.Contents[1].Text, "Operating points (" + std::to_string(kPointsListed + 1) + ")");
    EXPECT_EQ(many.Pages[1].Heading, many.Points[0].Heading);
}

// A fault is named by its place in the units of the report, and a point that faulted has
// its message on its page and no figures.
TEST(ReportPages, FaultsAreNamedByTheirPlaceInTheUnitsShown) {
    TReportInput input = Input(1, 1, 0);
    input.Map[0].Speed = 50;
    input.Units = TUnitSystem::Metric;
    const TReport report = MakeReport(input);
    ASSERT_EQ(report.Faults.size(), 1u);
    EXPECT_EQ(report.Faults[0], "80.5 km/h, 25 %: fault 0");
    EXPECT_FALSE(report.Points[0].Ok);
    EXPECT_EQ(report.Points[0].Fault, "x");
    EXPECT_TRUE(report.Points[0].Figures.empty());
    EXPECT_EQ(report.Points[0].Heading, "Operating point: 16.1 km/h, 25 %");
}

// One row per cut-off asked for, in rising order, each the valve gear's own events; a
// cut-off the valve gear cannot give is a row with its message.
TEST(ReportPages, ValveEventsAtEachCutoffAsked) {
    TReportInput input = Input(0, 0, 0);
    for (const double cutoff : {40.0, 20.0, 40.0, 0.5}) input.Points.push_back(Faulted(30, cutoff, "x"));
    const TReport report = MakeReport(input);
    ASSERT_EQ(report.ValveEvents.Rows.size(), 3u);
    EXPECT_EQ(report.ValveEvents.Headings.size(), 9u);
    std::string refused;
    try {
        WorkOutValveEvents(input.Engine, 0.5);
    } catch (const InputProblemError& e) {
        refused = InputProblemText(e.Problem());
    }
    // The refusal as the events command tells it, not the field's name alone.
    EXPECT_EQ(refused.rfind("Cut-off % must be at least ", 0), 0u) << refused;
    EXPECT_EQ(report.ValveEvents.Rows[0], (std::vector<std::string>{"0.5", refused}));
    for (const auto& [row, cutoff] : {std::pair{1, 20.0}, std::pair{2, 40.0}}) {
        const TValveGearFigures figures = WorkOutValveEvents(input.Engine, cutoff);
        const std::vector<std::string>& cells = report.ValveEvents.Rows[static_cast<std::size_t>(row)];
        ASSERT_EQ(cells.size(), 9u);
        EXPECT_EQ(std::stod(cells[2]), std::round(figures.Front[1].PistonPercent * 100) / 100);
        EXPECT_EQ(std::stod(cells[8]), std::round(figures.Back[3].PistonPercent * 100) / 100);
    }
}

// With a link motion stored for the engine, page 1's valve events are the gear's, whose back
// side cuts off where its geometry takes it, not the harmonic law's.
TEST(ReportPages, ValveEventsAreThoseOfTheEnginesGear) {
    TReportInput input = Input(0, 0, 0);
    input.Gear = testsupport::WalschaertsForTwoCylinderLoco();
    input.Points.push_back(Faulted(30, 25, "x"));
    const TReport report = MakeReport(input);
    ASSERT_EQ(report.ValveEvents.Rows.size(), 1u);
    const std::vector<std::string>& cells = report.ValveEvents.Rows[0];
    ASSERT_EQ(cells.size(), 9u);
    const TValveGearFigures gear = WorkOutValveEvents(input.Engine, 25, input.Gear);
    const TValveGearFigures harmonic = WorkOutValveEvents(input.Engine, 25);
    const auto cutoff = static_cast<std::size_t>(TValveEvent::Cutoff);
    EXPECT_EQ(std::stod(cells[6]), std::round(gear.Back[cutoff].PistonPercent * 100) / 100);
    EXPECT_NE(std::stod(cells[6]), std::round(harmonic.Back[cutoff].PistonPercent * 100) / 100);
}

// Page 1's shortest cut-off is the gear's, that of mid gear, and no cut-off shorter than it
// is given: a hair below it is refused, a hair above it calculated.
TEST(ReportPages, ShortestCutoffIsThatOfTheEnginesGear) {
    TReportInput input = Input(0, 0, 0);
    input.Gear = testsupport::WalschaertsForTwoCylinderLoco();
    const TReport geared = MakeReport(input);
    ASSERT_FALSE(geared.Fields.empty());
    const TReportLine& line = geared.Fields.back();
    EXPECT_EQ(line.Caption, "Shortest cut-off of the valve gear");
    EXPECT_EQ(line.Unit, "%");
    const double shortest = std::stod(line.Value);
    EXPECT_NO_THROW(WorkOutValveEvents(input.Engine, shortest + 0.01, input.Gear));
    EXPECT_THROW(WorkOutValveEvents(input.Engine, shortest - 0.01, input.Gear), InputCheckError);
    input.Gear = {};
    EXPECT_NE(MakeReport(input).Fields.back().Value, line.Value);
}

// The valve events of more cut-offs than page 1 holds take a page of their own after it,
// named in the contents; page 1 then holds none.
TEST(ReportPages, ManyCutoffsTakeAValveEventsPage) {
    for (const std::size_t cutoffs : {kValveEventsOnPageOne, kValveEventsOnPageOne + 1}) {
        TReportInput input = Input(0, 0, 0);
        for (std::size_t i = 0; i < cutoffs; ++i) input.Points.push_back(Faulted(30, 20 + 5.0 * static_cast<double>(i), "x"));
        const TReport report = MakeReport(input);
        const bool own = cutoffs > kValveEventsOnPageOne;
        EXPECT_EQ(report.ValveEventsOnPageOne(), !own);
        std::vector<K> kinds = {K::Engine};
        if (own)
            kinds.push_back(K::ValveEvents);
        kinds.insert(kinds.end(), cutoffs, K::Point);
        EXPECT_EQ(Kinds(report), kinds) << cutoffs;
        EXPECT_EQ(report.Contents.size() > 1 && report.Contents[1].Text == "Valve events at each cut-off", own);
        EXPECT_EQ(report.ValveEventRows(0).size(), cutoffs);
    }
}

// The record's hash follows every byte of the record, and only the record.
TEST(ReportPages, RecordHashTellsRecordsApart) {
    const INDATA engine = testsupport::TwoCylinderLoco();
    const std::string hash = RecordHash(engine);
    EXPECT_EQ(hash.size(), 12u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(RecordHash(testsupport::TwoCylinderLoco()), hash);
    INDATA changed = engine;
    changed.Lap += 1e-12;
    EXPECT_NE(RecordHash(changed), hash);
    INDATA renamed = engine;
    renamed.Name[0] ^= 1;
    EXPECT_NE(RecordHash(renamed), hash);
}

TEST(ReportPages, PaperIsA4OrLetter) {
    EXPECT_EQ(PaperFromText("a4"), TPaper::A4);
    EXPECT_EQ(PaperFromText("letter"), TPaper::Letter);
    for (const char* text : {"A4", "a5", ""}) EXPECT_THROW(PaperFromText(text), ConversionError) << text;
}

}  // namespace
