// The size of a plan before it runs, and the points handed over in plan order as they
// finish: the same bytes as the whole plan's CSV, never more held than the window.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "library/EngineFields.h"
#include "present/StudyCsv.h"
#include "present/SweepCsv.h"
#include "sweep/PlanSize.h"
#include "sweep/Study.h"
#include "sweep/Sweep.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SweepOptions.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

TEST(PlanPoints, MultipliesAndSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(PlanPoints({15001, 91, 61}), 83270551u);
    EXPECT_EQ(PlanPoints({100000, 100000, 100000}), 1000000000000000u);
    EXPECT_EQ(PlanPoints({kMost / 2, 3}), kMost);
    EXPECT_EQ(PlanPoints({kMost, kMost, 2}), kMost);
    // An empty list makes an empty plan, however long the others.
    EXPECT_EQ(PlanPoints({kMost, 0}), 0u);
    EXPECT_EQ(PlanPoints({kMost / 2, 3, 0}), 0u);
}

TEST(PlanMemoryProblem, SaysWhatTheResultsNeedAndWhatIsFree) {
    struct Case {
        std::size_t points;
        std::size_t bytesPerPoint;
        std::uint64_t available;
        std::string problem;
    };
    const Case cases[] = {
        {1000, 500, 500000, ""},  // exactly fits
        {1001, 500, 500000, "the results of 1001 points need about 1 MB, more than the 0 MB of memory free"},
        {83270551, 500, 8000000000,
         "the results of 83270551 points need about 41.6 GB, more than the 8.0 GB of memory free"},
        {kMost, 500, 0, ""},  // the memory free unknown: nothing to say
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanMemoryProblem(c.points, c.bytesPerPoint, c.available), c.problem) << c.points;
    // A kept card costs more than the figures alone.
    EXPECT_GT(KeptPointBytes(true), KeptPointBytes(false) + sizeof(TPointCard));
}

// Speeds 0 (refused by the input checks) and 1 at 85 % (a fault of the calculation) among
// ordinary points, so that faults keep their rows in the stream too.
TSweepPlan Grid() {
    TSweepPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Speeds = {0, 1, 20, 35, 50, 65};
    plan.CutoffPercent = {15, 40, 85};
    plan.TcoverC = 150;
    return plan;
}

TEST(StreamedPoints, AreThePointsOfTheWholePlanInPlanOrder) {
    const TSweepPlan plan = Grid();
    std::ostringstream whole;
    WriteSweepCsv(whole, plan, RunSweep(plan, testsupport::SweepOptions(1)));
    for (const unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(threads);
        std::ostringstream streamed;
        WriteSweepCsvHeader(streamed);
        std::vector<std::size_t> order, progress;
        bool inSink = false;  // progress is told between the sink's calls, never during one
        StreamSweep(
            plan, testsupport::SweepOptions(threads),
            [&](std::size_t i, TPointResult&& point) {
                inSink = true;
                order.push_back(i);
                WriteSweepCsvRow(streamed, plan, point);
                inSink = false;
            },
            [&](std::size_t done, std::size_t total) {
                EXPECT_FALSE(inSink);
                EXPECT_EQ(total, plan.PointCount());
                progress.push_back(done);
            });
        EXPECT_EQ(streamed.str(), whole.str());
        ASSERT_EQ(order.size(), plan.PointCount());
        ASSERT_EQ(progress.size(), plan.PointCount());
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(order[i], i);
            EXPECT_EQ(progress[i], i + 1);
        }
    }
}

TEST(StreamedPoints, HoldNoMoreThanTheWindowWhateverThePlan) {
    const TSweepPlan plan = Grid();
    for (const unsigned threads : {1u, 3u}) {
        const TSweepOptions options = testsupport::SweepOptions(threads);
        const std::size_t window = StreamWindow(options, plan.PointCount());
        ASSERT_LT(window, plan.PointCount()) << "the plan must be longer than the window";
        std::size_t handed = 0;
        const std::size_t most = StreamPoints(
            plan.PointCount(),
            [&plan](std::size_t i) {
                return TPlannedPoint{&plan.Engine, {plan.Speeds[i / 3], plan.CutoffPercent[i % 3], 150, 0.9}};
            },
            options, [&handed](std::size_t, TPointResult&&) { ++handed; });
        EXPECT_EQ(handed, plan.PointCount());
        EXPECT_GE(most, 1u);
        EXPECT_LE(most, window) << threads;
    }
}

TEST(StreamedPoints, AStudyStreamsAsItsWholeCsv) {
    TStudyPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Field = FindEngineField("lap_in");
    ASSERT_NE(plan.Field, nullptr);
    plan.Values = {0.875, 1, 1.25};
    plan.Speeds = {0, 30, 60};
    plan.CutoffPercent = {20, 85};
    plan.TcoverC = 150;
    std::ostringstream whole;
    WriteStudyCsv(whole, plan, RunStudy(plan, testsupport::SweepOptions(1)));
    std::ostringstream streamed;
    WriteStudyCsvHeader(streamed, plan);
    StreamStudy(plan, testsupport::SweepOptions(4),
                [&](std::size_t i, TPointResult&& point) { WriteStudyCsvRow(streamed, plan, i, point); });
    EXPECT_EQ(streamed.str(), whole.str());
}

// The steam table is looked for before any point runs; the error says where.
TEST(StreamedPoints, AMissingSteamTableIsToldWithWhereItWasLookedFor) {
    const testsupport::TempDir empty;
    TSweepOptions options = testsupport::SweepOptions(2);
    options.SteamTableDir = empty.Path();
    std::size_t handed = 0;
    try {
        StreamSweep(Grid(), options, [&handed](std::size_t, TPointResult&&) { ++handed; });
        FAIL() << "no error for a missing steam table";
    } catch (const SteamFileError& e) {
        EXPECT_STREQ(e.what(), "Failed to open steam file, 'binpstm.bin'");
        EXPECT_EQ(e.Details(), "Looked for BINPSTM.BIN in: " + empty.Path().string());
    }
    EXPECT_EQ(handed, 0u);
}

}  // namespace
