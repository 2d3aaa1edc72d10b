// Performance maps: every point equal, bit for bit, to a single calculation of its own,
// in plan order with any thread count; faults, cancellation, progress, no result files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "calc/InputChecks.h"
#include "calc/ResultChecks.h"
#include "present/Figures.h"
#include "present/InputTexts.h"
#include "present/SweepCsv.h"
#include "sweep/Sweep.h"
#include "tests/support/Csv.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SweepOptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNaming.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Bits;
using testsupport::SweepOptions;

const fs::path& kDataDir = testsupport::kSampleDataDir;

// The two-cylinder locomotive with two kinds of faulty point between ordinary ones: a
// speed of 0, which the input checks refuse, and 1 mph at 85 % cut-off, where the
// calculation meets an invalid operation. Each fault must stay in its own place.
TSweepPlan FaultingGrid() {
    TSweepPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Speeds = {20, 0, 1};
    plan.CutoffPercent = {15, 85};
    plan.TcoverC = 150;
    plan.Cb = 0.9;
    return plan;
}

// One calculation of one point on its own, as the engine definition form runs it.
struct TSingleRun {
    bool Faulted = false;
    std::string Message;
    int Passes = 0;
    std::vector<double> Values;
    std::vector<double> FrontPr, BackPr;
    std::vector<std::string> Boxes;
    std::vector<std::string> Warnings;
};

// `settleTolerance` as TSweepOptions::SettleTolerance.
TSingleRun RunAlone(const TSweepPlan& plan, double speed, double cutoff, double settleTolerance = 0) {
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.SteamTableDir = kDataDir;
    calc.SteamTableBesideExe = false;
    calc.SettleTolerance = settleTolerance;
    TSingleRun run;
    try {
        CheckInputs(plan.Engine, {speed, cutoff, plan.TcoverC, plan.Cb});
        calc.RunCalculation(plan.Engine, speed, cutoff, plan.TcoverC, plan.Cb);
        for (const TResultField& field : ResultFields()) run.Values.push_back(field.Value(calc));
        run.Warnings = ResultWarningTexts(ResultWarnings(calc));
        for (int i = 0; i < kDegRows; ++i) {
            run.FrontPr.push_back(calc.SideTable[i].Pr);
            run.BackPr.push_back(calc.BackTable[i].Pr);
        }
    } catch (const InputCheckError& problem) {
        run.Faulted = true;
        run.Message = problem.what();
    } catch (const ArithmeticFault& fault) {
        run.Faulted = true;
        run.Message = fault.what();
    } catch (const SteamTableRangeError& outside) {
        run.Faulted = true;
        run.Message = outside.what();
    }
    run.Passes = calc.Passes;
    for (const TShownBox& box : messages.Shown) run.Boxes.push_back(box.Text);
    return run;
}

void ExpectSameBits(const std::vector<double>& expected, const double* actual, const std::string& what) {
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Bits(expected[i]), Bits(actual[i])) << what << " [" << i << "]";
}

// Every point of `results` equals, bit for bit, the calculation of its inputs on its own.
void ExpectEveryPointEqualsItsOwnCalculation(const TSweepPlan& plan, const std::vector<TPointResult>& results,
                                             double settleTolerance = 0) {
    ASSERT_EQ(results.size(), plan.Speeds.size() * plan.CutoffPercent.size());
    std::size_t i = 0;
    for (const double speed : plan.Speeds) {
        for (const double cutoff : plan.CutoffPercent) {
            const TPointResult& point = results[i++];
            const std::string where =
                "speed " + std::to_string(speed) + ", cut-off " + std::to_string(cutoff);
            SCOPED_TRACE(where);
            EXPECT_EQ(point.Speed, speed);
            EXPECT_EQ(point.CutoffPercent, cutoff);
            const TSingleRun alone = RunAlone(plan, speed, cutoff, settleTolerance);
            EXPECT_EQ(point.Passes, alone.Passes);
            if (alone.Faulted) {
                EXPECT_EQ(point.Status, TPointStatus::Fault);
                EXPECT_EQ(point.Message, alone.Message);
                EXPECT_TRUE(point.Values.empty());
                EXPECT_EQ(point.Card, nullptr);
                continue;
            }
            ASSERT_EQ(point.Status, TPointStatus::Ok) << point.Message;
            EXPECT_TRUE(point.Message.empty());
            ASSERT_EQ(point.Values.size(), alone.Values.size());
            ExpectSameBits(alone.Values, point.Values.data(), "value");
            EXPECT_EQ(point.Warnings, alone.Warnings);
            ASSERT_NE(point.Card, nullptr);
            ExpectSameBits(alone.FrontPr, point.Card->FrontPr.data(), "front pressure");
            ExpectSameBits(alone.BackPr, point.Card->BackPr.data(), "back pressure");
        }
    }
}

struct ThreadCase {
    const char* name;
    unsigned threads;
};

class SweepThreads : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(SweepThreads, EveryPointEqualsItsOwnCalculationInPlanOrder) {
    const TSweepPlan plan = FaultingGrid();
    const std::vector<TPointResult> results = RunSweep(plan, SweepOptions(GetParam().threads, true));
    ExpectEveryPointEqualsItsOwnCalculation(plan, results);
    // The grid really holds every kind of point, each in its place.
    const TPointStatus expected[] = {TPointStatus::Ok,    TPointStatus::Ok, TPointStatus::Fault,
                                     TPointStatus::Fault, TPointStatus::Ok, TPointStatus::Fault};
    for (std::size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(results[k].Status, expected[k]) << k;
    EXPECT_EQ(results[2].Message, "Speed must be greater than 0");
    EXPECT_EQ(results[3].Message, "Speed must be greater than 0");
    EXPECT_EQ(results[5].Message, "Invalid floating point operation");
}

TEST_P(SweepThreads, ProgressCountsEveryPointOnceInOrder) {
    const TSweepPlan plan = FaultingGrid();
    std::vector<std::size_t> done;
    std::vector<std::size_t> totals;
    RunSweep(plan, SweepOptions(GetParam().threads, true), [&](std::size_t d, std::size_t total) {
        done.push_back(d);  // calls never overlap: no lock needed here
        totals.push_back(total);
    });
    const std::size_t total = plan.PointCount();
    ASSERT_EQ(done.size(), total);
    for (std::size_t k = 0; k < total; ++k) {
        EXPECT_EQ(done[k], k + 1);
        EXPECT_EQ(totals[k], total);
    }
}

// A worker lends each of its points the geometry its previous point worked out; points of
// one cut-off in a row use it again, and a point that faults must not pass on what it
// worked out.
TEST(Sweep, PointsOfOneCutOffInARowEqualTheirOwnCalculations) {
    TSweepPlan plan = FaultingGrid();
    plan.Speeds = {20, 30, 1, 40};
    plan.CutoffPercent = {85};
    const std::vector<TPointResult> results = RunSweep(plan, SweepOptions(1, true));
    ExpectEveryPointEqualsItsOwnCalculation(plan, results);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[2].Status, TPointStatus::Fault);
    EXPECT_EQ(results[3].Status, TPointStatus::Ok);
}

// A cut-off shorter than the valve gear gives is a fault of its point, with the check's
// message, as a single calculation refuses it; its neighbours calculate.
TEST(Sweep, CutoffShorterThanTheValveGearFaultsItsPoint) {
    TSweepPlan plan = FaultingGrid();
    plan.Speeds = {45};
    plan.CutoffPercent = {2, 8.2};  // the reference locomotive cuts off no earlier than 8.18 %
    const std::vector<TPointResult> results = RunSweep(plan, SweepOptions(2, true));
    ExpectEveryPointEqualsItsOwnCalculation(plan, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Status, TPointStatus::Fault);
    EXPECT_EQ(results[0].Message,
              "Cut-off % must be at least 8.2 for this valve gear (steam lap 1.125 in, lead 0.1875 in)");
    EXPECT_EQ(results[1].Status, TPointStatus::Ok) << results[1].Message;
}

// A blast coefficient the checks refuse faults every point with their message, rather
// than a division by zero in the blast pipe.
TEST(Sweep, RefusedBlastCoefficientFaultsEveryPoint) {
    TSweepPlan plan = FaultingGrid();
    plan.Speeds = {20, 45};
    plan.CutoffPercent = {25};
    for (const double cb : {0.0, 1.5}) {
        plan.Cb = cb;
        for (const TPointResult& point : RunSweep(plan, SweepOptions(2, true))) {
            EXPECT_EQ(point.Status, TPointStatus::Fault) << cb;
            EXPECT_EQ(point.Message, "Blast Disch. coeff. must be greater than 0 and at most 1") << cb;
            EXPECT_EQ(point.Passes, 0) << cb;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, SweepThreads,
                         ::testing::Values(ThreadCase{"One", 1}, ThreadCase{"Two", 2}, ThreadCase{"Four", 4}),
                         testsupport::CaseName{});

TEST(Sweep, WritesNoResultFiles) {
    const testsupport::TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    TSweepOptions options = SweepOptions(2, true);
    options.SteamTableDir = kDataDir;
    const std::vector<TPointResult> results = RunSweep(FaultingGrid(), options);
    fs::current_path(before);

    EXPECT_EQ(results[0].Status, TPointStatus::Ok);
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "a sweep wrote into its working folder";
}

TEST(Sweep, MissingSteamTableStopsBeforeAnyPoint) {
    const testsupport::TempDir empty;
    TSweepOptions options = SweepOptions(2, true);
    options.SteamTableDir = empty.Path();
    int calls = 0;
    EXPECT_THROW(RunSweep(FaultingGrid(), options, [&](std::size_t, std::size_t) { ++calls; }),
                 SteamFileError);
    EXPECT_EQ(calls, 0);
}

TEST(Sweep, AnErrorOutsideThePointsEndsTheSweepAndReachesTheCaller) {
    EXPECT_THROW(RunSweep(FaultingGrid(), SweepOptions(2, true),
                          [](std::size_t, std::size_t) { throw std::runtime_error("listener failed"); }),
                 std::runtime_error);
}

TEST(Sweep, EmptyPlanGivesNoPoints) {
    TSweepPlan plan = FaultingGrid();
    plan.CutoffPercent.clear();
    int calls = 0;
    EXPECT_TRUE(RunSweep(plan, SweepOptions(4, true), [&](std::size_t, std::size_t) { ++calls; }).empty());
    EXPECT_EQ(calls, 0);
}

// A steam-chest pressure below the steam table (a stationary engine drawing on a near
// vacuum) abandons its point with the table's message, as it does alone, and leaves no box
// waiting for someone to press OK.
TEST(Sweep, ChestOutsideTheSteamTableFaultsItsPointWithoutABox) {
    TSweepPlan plan = FaultingGrid();
    plan.Engine = testsupport::MillEngine();
    plan.Engine.po = -14.65;
    plan.Engine.pex = -14.69;
    plan.Speeds = {120};
    plan.CutoffPercent = {15};
    const std::vector<TPointResult> results = RunSweep(plan, SweepOptions(2, true));
    ASSERT_EQ(results.size(), 1u);
    const TSingleRun alone = RunAlone(plan, 120, 15);
    EXPECT_TRUE(alone.Boxes.empty());
    EXPECT_TRUE(results[0].Notes.empty());
    ASSERT_TRUE(alone.Faulted);
    EXPECT_EQ(alone.Message, "Out of range of Steam Tables");
    EXPECT_EQ(results[0].Status, TPointStatus::Fault);
    EXPECT_EQ(results[0].Message, alone.Message);
}

// Figures no engine can deliver (steam pushed back into the steam chest, an efficiency
// above 40 %) stay in the map with the warnings of their own calculation; the CSV gives
// the warnings in the message column and leaves the steam rate and efficiency empty.
TEST(Sweep, PointsWhoseFiguresNoEngineCanDeliverCarryTheirWarnings) {
    TSweepPlan plan;
    plan.Engine = testsupport::LongLapCondensingEngine();
    plan.Speeds = {300, 450, 650};
    plan.CutoffPercent = {10, 12};
    plan.TcoverC = 150;
    // Settled, no point of this grid gives figures an engine cannot deliver. Stopped at
    // pass 2 (a tolerance no change exceeds), far from their cycle, some show steam pushed
    // back or an efficiency above 40 %, and every point is told its cylinders had not settled.
    TSweepOptions options = SweepOptions(2, true);
    options.SettleTolerance = 1e300;
    const std::vector<TPointResult> results = RunSweep(plan, options);
    ExpectEveryPointEqualsItsOwnCalculation(plan, results, options.SettleTolerance);

    std::ostringstream csv;
    WriteSweepCsv(csv, plan, results);
    const testsupport::CsvRows rows = testsupport::ReadCsv(csv.str());
    ASSERT_EQ(rows.size(), results.size() + 1);
    const std::vector<std::string>& header = rows[0];
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::size_t warned = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const TPointResult& point = results[i];
        const std::vector<std::string>& row = rows[i + 1];
        SCOPED_TRACE("point " + std::to_string(i));
        ASSERT_EQ(point.Status, TPointStatus::Ok);
        EXPECT_EQ(point.Passes, 2);
        EXPECT_TRUE(point.Unsettled.has_value());
        std::string message;
        for (const std::string& warning : point.Warnings) message += (message.empty() ? "" : "; ") + warning;
        EXPECT_EQ(row[column("message")], message);
        // Points far from converged are warned too, with their figures meaningful.
        const bool meaningful =
            std::none_of(point.Warnings.begin(), point.Warnings.end(), [](const std::string& w) {
                return w.ends_with(", so the steam rate and efficiency are not meaningful");
            });
        warned += !meaningful;
        EXPECT_EQ(std::isnan(PointValue(point, "Effy")), !meaningful);
        EXPECT_EQ(row[column("efficiency_percent")].empty(), !meaningful);
        EXPECT_EQ(row[column("steam_rate_lb_per_ihp_h")].empty(), !meaningful);
        EXPECT_FALSE(row[column("indicated_power_hp")].empty());
        EXPECT_FALSE(row[column("steam_consumption_lb_per_h")].empty());
    }
    // 450 rev/min at 10 % (too efficient), 650 rev/min at 10 and 12 % (steam pushed back).
    EXPECT_EQ(warned, 3u);
}

// A stop asked for while the first point is reported: on one thread no further point runs.
TEST(SweepCancel, StopBetweenPointsLeavesTheRestCancelled) {
    const TSweepPlan plan = FaultingGrid();
    std::stop_source stop;
    const std::vector<TPointResult> results = RunSweep(
        plan, SweepOptions(1, true),
        [&](std::size_t done, std::size_t) {
            if (done == 1)
                stop.request_stop();
        },
        stop.get_token());

    ASSERT_EQ(results.size(), plan.PointCount());
    EXPECT_EQ(results[0].Status, TPointStatus::Ok);
    EXPECT_FALSE(results[0].Values.empty());
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i].Status, TPointStatus::Cancelled) << i;
        EXPECT_TRUE(results[i].Values.empty()) << i;
        // A cancelled point still says which point it is.
        EXPECT_EQ(results[i].Speed, plan.Speeds[i / 2]);
        EXPECT_EQ(results[i].CutoffPercent, plan.CutoffPercent[i % 2]);
    }
}

TEST(SweepCancel, StopBeforeStartRunsNothing) {
    std::stop_source stop;
    stop.request_stop();
    int calls = 0;
    const std::vector<TPointResult> results = RunSweep(
        FaultingGrid(), SweepOptions(4, true), [&](std::size_t, std::size_t) { ++calls; }, stop.get_token());
    EXPECT_EQ(calls, 0);
    for (const TPointResult& point : results) {
        EXPECT_EQ(point.Status, TPointStatus::Cancelled);
        EXPECT_EQ(point.Passes, 0);
    }
}

// The stop is honoured inside a point: a request made during the first pass ends the
// calculation before the second.
TEST(SweepCancel, StopDuringAPassEndsThePointAtTheNextPass) {
    const TSweepPlan plan = FaultingGrid();
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.SteamTableDir = kDataDir;
    std::stop_source stop;
    calc.StopToken = stop.get_token();
    slots.OnTextChanged = [&](TSlot slot) {
        if (slot == TSlot::Lbi)
            stop.request_stop();
    };
    EXPECT_THROW(calc.RunCalculation(plan.Engine, 20, 15, plan.TcoverC, plan.Cb), CalculationCancelled);
    EXPECT_EQ(calc.Passes, 1);
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), "") << "a cancelled calculation publishes nothing";
}

}  // namespace
