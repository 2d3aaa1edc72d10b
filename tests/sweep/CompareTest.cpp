// Comparisons of engines: each engine's map bit for bit its own sweep, the progress counted
// over all the maps in order, a stop request cancelling what had not run, in every map.
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "present/SweepCsv.h"
#include "sweep/Compare.h"
#include "sweep/Sweep.h"
#include "tests/support/Csv.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SweepOptions.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::Bits;
using testsupport::SweepOptions;

TSweepPlan Plan(const INDATA& engine, std::vector<double> speeds, std::vector<double> cutoffs) {
    TSweepPlan plan;
    plan.Engine = engine;
    plan.Speeds = std::move(speeds);
    plan.CutoffPercent = std::move(cutoffs);
    plan.TcoverC = 150;
    plan.Cb = 0.9;
    return plan;
}

struct CompareCase {
    std::string name;
    std::vector<TSweepPlan> plans;
    unsigned threads;
    std::size_t faults;  // over all the maps
};

// Two locomotives over one grid, with a speed of 0 (which faults at both cut-offs) and a
// point at 1 mph and 85 % that fault in their places, three faults for each engine; two
// stationary engines; and three maps of different sizes, where the progress of each map
// must start after all the points of those before it.
std::vector<CompareCase> CompareCases() {
    const std::vector<double> locoSpeeds = {20, 0, 1, 45};
    const std::vector<double> locoCutoffs = {15, 85};
    return {
        {"LocosOneThread",
         {Plan(testsupport::TwoCylinderLoco(), locoSpeeds, locoCutoffs),
          Plan(testsupport::TestPacific(), locoSpeeds, locoCutoffs)},
         1,
         6},
        {"LocosFourThreads",
         {Plan(testsupport::TwoCylinderLoco(), locoSpeeds, locoCutoffs),
          Plan(testsupport::TestPacific(), locoSpeeds, locoCutoffs)},
         4,
         6},
        {"StationaryThreeThreads",
         {Plan(testsupport::MillEngine(), {120, 200}, {25, 40}),
          Plan(testsupport::LongLapCondensingEngine(), {120, 200}, {25, 40})},
         3,
         0},
        {"UnequalMaps",
         {Plan(testsupport::TestPacific(), {30}, {20, 40}),
          Plan(testsupport::TwoCylinderLoco(), {20, 45, 60}, {15, 25, 35}),
          Plan(testsupport::TestPacific(), {50, 70}, {20, 30})},
         2,
         0},
    };
}

std::size_t TotalPoints(const std::vector<TSweepPlan>& plans) {
    std::size_t total = 0;
    for (const TSweepPlan& plan : plans) total += plan.PointCount();
    return total;
}

void ExpectSamePoint(const TPointResult& got, const TPointResult& want, const std::string& where) {
    EXPECT_EQ(got.Status, want.Status) << where;
    EXPECT_EQ(Bits(got.Speed), Bits(want.Speed)) << where;
    EXPECT_EQ(Bits(got.CutoffPercent), Bits(want.CutoffPercent)) << where;
    EXPECT_EQ(got.Message, want.Message) << where;
    EXPECT_EQ(got.Warnings, want.Warnings) << where;
    EXPECT_EQ(got.Passes, want.Passes) << where;
    ASSERT_EQ(got.Values.size(), want.Values.size()) << where;
    for (std::size_t f = 0; f < got.Values.size(); ++f)
        EXPECT_EQ(Bits(got.Values[f]), Bits(want.Values[f])) << where << ", figure " << f;
    ASSERT_EQ(got.Derived.size(), want.Derived.size()) << where;
    for (std::size_t f = 0; f < got.Derived.size(); ++f)
        EXPECT_EQ(Bits(got.Derived[f]), Bits(want.Derived[f])) << where << ", derived " << f;
}

class CompareEngines : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareEngines, EveryMapIsItsEngineSweepBitForBit) {
    const CompareCase& c = GetParam();
    const TSweepOptions options = SweepOptions(c.threads);
    const std::vector<std::vector<TPointResult>> maps = RunCompare(c.plans, options);

    ASSERT_EQ(maps.size(), c.plans.size());
    std::size_t faults = 0;
    for (std::size_t e = 0; e < c.plans.size(); ++e) {
        const std::vector<TPointResult> alone = RunSweep(c.plans[e], options);
        ASSERT_EQ(maps[e].size(), alone.size()) << e;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            ExpectSamePoint(maps[e][i], alone[i],
                            "engine " + std::to_string(e) + ", point " + std::to_string(i));
            EXPECT_NE(maps[e][i].Status, TPointStatus::Cancelled) << e << ", " << i;
            faults += maps[e][i].Status == TPointStatus::Fault;
        }
    }
    EXPECT_EQ(faults, c.faults);
}

TEST_P(CompareEngines, ProgressCountsEveryMapInOrder) {
    const CompareCase& c = GetParam();
    const std::size_t total = TotalPoints(c.plans);
    std::vector<std::size_t> done;
    std::vector<std::size_t> totals;
    RunCompare(c.plans, SweepOptions(c.threads), [&](std::size_t d, std::size_t t) {
        done.push_back(d);
        totals.push_back(t);
    });

    ASSERT_EQ(done.size(), total);
    for (std::size_t i = 0; i < done.size(); ++i) {
        EXPECT_EQ(done[i], i + 1);
        EXPECT_EQ(totals[i], total);
    }
}

TEST_P(CompareEngines, StreamedMapsComeInOrderAsCalculated) {
    const CompareCase& c = GetParam();
    const TSweepOptions options = SweepOptions(c.threads);
    const std::vector<std::vector<TPointResult>> maps = RunCompare(c.plans, options);
    std::vector<std::size_t> starts;
    std::vector<std::vector<TPointResult>> streamed(c.plans.size());
    std::vector<std::size_t> done;
    StreamCompare(
        c.plans, options, [&](std::size_t e) { starts.push_back(e); },
        [&](std::size_t e, std::size_t i, TPointResult&& point) {
            // Every point of a map after its start, in plan order.
            ASSERT_EQ(starts.size(), e + 1);
            ASSERT_EQ(streamed[e].size(), i);
            streamed[e].push_back(std::move(point));
        },
        [&](std::size_t d, std::size_t t) {
            EXPECT_EQ(t, TotalPoints(c.plans));
            done.push_back(d);
        });

    ASSERT_EQ(starts.size(), c.plans.size());
    for (std::size_t e = 0; e < c.plans.size(); ++e) {
        EXPECT_EQ(starts[e], e);
        ASSERT_EQ(streamed[e].size(), maps[e].size()) << e;
        for (std::size_t i = 0; i < maps[e].size(); ++i)
            ExpectSamePoint(streamed[e][i], maps[e][i],
                            "engine " + std::to_string(e) + ", point " + std::to_string(i));
    }
    ASSERT_EQ(done.size(), TotalPoints(c.plans));
    for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], i + 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CompareEngines, ::testing::ValuesIn(CompareCases()),
                         testsupport::CaseName());

struct StopCase {
    std::string name;
    std::size_t stopAfter;  // the points, counted over both maps, that run before the stop
};

class CompareStop : public ::testing::TestWithParam<StopCase> {};

// On one thread no point runs after the stop: the points counted before it are
// calculated, every later one, in either map, is Cancelled and has no row in the CSV.
TEST_P(CompareStop, StopLeavesTheRestOfEveryMapCancelled) {
    const StopCase& c = GetParam();
    const std::vector<TSweepPlan> plans = {Plan(testsupport::TwoCylinderLoco(), {20, 45}, {15, 35}),
                                           Plan(testsupport::TestPacific(), {20, 45}, {15, 35})};
    std::stop_source stop;
    std::size_t calls = 0;
    const std::vector<std::vector<TPointResult>> maps = RunCompare(
        plans, SweepOptions(1),
        [&](std::size_t done, std::size_t) {
            ++calls;
            if (done == c.stopAfter)
                stop.request_stop();
        },
        stop.get_token());

    EXPECT_EQ(calls, c.stopAfter);
    ASSERT_EQ(maps.size(), plans.size());
    std::size_t flat = 0;
    for (std::size_t e = 0; e < plans.size(); ++e) {
        ASSERT_EQ(maps[e].size(), plans[e].PointCount());
        for (std::size_t i = 0; i < maps[e].size(); ++i, ++flat) {
            const TPointResult& point = maps[e][i];
            EXPECT_EQ(point.Status, flat < c.stopAfter ? TPointStatus::Ok : TPointStatus::Cancelled)
                << "engine " << e << ", point " << i;
            EXPECT_EQ(point.Values.empty(), flat >= c.stopAfter) << "engine " << e << ", point " << i;
            // A cancelled point still says which point it is.
            EXPECT_EQ(point.Speed, plans[e].Speeds[i / 2]);
            EXPECT_EQ(point.CutoffPercent, plans[e].CutoffPercent[i % 2]);
        }
    }

    // One header, then a row for each point that ran, the first engine's before the second's.
    std::ostringstream csv;
    WriteCompareCsv(csv, plans, maps);
    const testsupport::CsvRows rows = testsupport::ReadCsv(csv.str());
    ASSERT_EQ(rows.size(), 1 + c.stopAfter);
    EXPECT_EQ(rows[0][0], "engine");
    for (std::size_t r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r][0], RecordName(plans[(r - 1) / 4].Engine)) << r;
}

INSTANTIATE_TEST_SUITE_P(Points, CompareStop,
                         ::testing::Values(StopCase{"InTheFirstMap", 1}, StopCase{"AtTheEndOfTheFirstMap", 4},
                                           StopCase{"InTheSecondMap", 6}),
                         testsupport::CaseName());

}  // namespace
