// Performance maps: each point runs the whole calculation on a fresh calculation object
// of its own, so the workers share nothing but the plan and the index of the next point.
#include "sweep/Sweep.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/Dialogs.h"
#include "calc/FigureValues.h"
#include "calc/Point.h"
#include "sweep/Workers.h"

namespace {

// The calculation's own message boxes (a pressure outside the steam table, say) become
// notes of the point: nobody is there to press OK, and a worker must never block.
std::vector<std::string> NotesOf(const TCollectedMessages& messages) {
    std::vector<std::string> notes;
    notes.reserve(messages.Shown.size());
    // The box texts are kept in the order the calculation showed them.
    for (const TShownBox& box : messages.Shown) notes.push_back(box.Text);
    return notes;
}

// The converged front and back tables are copied row by row into an object that is shared and
// const, so copies of the TPointResult share one card.
std::shared_ptr<const TPointCard> CardOf(const TPCalcUnit& calc) {
    auto card = std::make_shared<TPointCard>();
    card->po = calc.po;
    card->ExhRatio = calc.ExhRatio;
    for (int i = 0; i < kDegRows; ++i) {
        card->FrontXi[i] = calc.SideTable[i].Xi;
        card->FrontPr[i] = calc.SideTable[i].Pr;
        card->BackXi[i] = calc.BackTable[i].Xi;
        card->BackPr[i] = calc.BackTable[i].Pr;
    }
    card->XadmF = calc.XadmF;
    card->XcutF = calc.XcutF;
    card->XrelF = calc.XrelF;
    card->XcomF = calc.XcomF;
    card->XadmB = calc.XadmB;
    card->XcutB = calc.XcutB;
    card->XrelB = calc.XrelB;
    card->XcomB = calc.XcomB;
    return card;
}

}  // namespace

TPointResult RunPoint(const INDATA& engine, const TOperatingPoint& at, const TSweepOptions& options,
                      std::stop_token stop, TAngleCaches* carried, const TGearRecord* gear) {
    // Speed and cut-off are set before the calculation, so a faulted or cancelled point still says
    // where it was.
    TPointResult point;
    point.Speed = at.Speed;
    point.CutoffPercent = at.CutoffPercent;

    TDisplaySlots slots;
    TCollectedMessages messages;
    // Built afresh and never given result files: a sweep writes neither "Results.txt"
    // nor "detail.txt".
    auto calc = std::make_unique<TPCalcUnit>(slots, messages);
    calc->SteamTableDir = options.SteamTableDir;
    calc->SteamTableBesideExe = options.SteamTableBesideExe;
    calc->StopToken = stop;
    calc->SettleTolerance = options.SettleTolerance;
    // The gear is copied into the calculation object; with no gear, the calculation keeps its own
    // default.
    if (gear != nullptr)
        calc->Gear = *gear;
    // The caches are moved in and are always moved back out at the end, whatever the status, so
    // the worker's next point reuses them even after a fault.
    if (carried != nullptr)
        calc->AdoptAngleCaches(std::move(*carried));
    // The map gives the warnings on its inputs once, for all its points.
    TPointSteps steps;
    steps.GatherInputWarnings = false;
    TPointOutcome outcome = CalculatePoint(*calc, engine, at, steps);
    // A refused input wins over cancellation, and cancellation over a fault. A point that is both
    // refused and stopped is therefore reported as Fault with the check's message.
    if (outcome.Problem) {
        // Inputs for which the model means nothing are a fault of their point, with the
        // check's message, exactly as a single calculation refuses them.
        point.Status = TPointStatus::Fault;
        // TextsOf throws std::logic_error when the options name no texts, so any refused point, or
        // any point with figure warnings, needs them.
        point.Message = TextsOf(options).Problem(*outcome.Problem);
    } else if (outcome.Cancelled) {
        point.Status = TPointStatus::Cancelled;
    } else if (outcome.Fault) {
        point.Status = TPointStatus::Fault;
        point.Message = outcome.FaultMessage;
    } else {
        point.Status = TPointStatus::Ok;
        point.Values = std::move(outcome.Values);
        point.Derived = std::move(outcome.Derived);
        for (const TFigureWarning& warning : outcome.ResultWarnings.Figures)
            point.Warnings.push_back(TextsOf(options).Warning(warning));
        point.Unsettled = std::move(outcome.ResultWarnings.Unsettled);
        // The convergence warning is kept both in `Unsettled` and among Warnings, so it shows in
        // any list of warnings as well.
        if (point.Unsettled)
            point.Warnings.push_back(*point.Unsettled);
        if (options.KeepCards)
            point.Card = CardOf(*calc);
        if (options.KeepPlots)
            point.Plots = std::make_shared<const TPointPlots>(TPointPlots{slots.Pressure, slots.Flow, slots.Film});
    }
    // Passes and notes are recorded for every status, including faults and cancellations.
    point.Passes = calc->Passes;
    point.Notes = NotesOf(messages);
    if (carried != nullptr)
        *carried = calc->TakeAngleCaches();
    return point;
}

std::vector<TPointResult> RunPoints(std::span<const TPlannedPoint> points, const TSweepOptions& options,
                                    const TSweepProgress& progress, std::stop_token stop) {
    // The steam table is checked before any result is allocated or any worker starts.
    RequireSteamTable(options);

    const std::size_t total = points.size();
    // Each result starts with its default status of Cancelled and is given its speed and cut-off.
    // A point never reached by the workers therefore comes back Cancelled at its place in the
    // list.
    std::vector<TPointResult> results(total);
    for (std::size_t i = 0; i < total; ++i) {
        results[i].Speed = points[i].At.Speed;
        results[i].CutoffPercent = points[i].At.CutoffPercent;
    }
    RunOnWorkers(total, options, progress, std::move(stop),
                 [&](std::size_t i, std::stop_token halt, TAngleCaches& carried) {
                     results[i] =
                         RunPoint(*points[i].Engine, points[i].At, options, std::move(halt), &carried, points[i].Gear);
                     return results[i].Status != TPointStatus::Cancelled;
                 });
    return results;
}

std::vector<TPointResult> RunSweep(const TSweepPlan& plan, const TSweepOptions& options,
                                   const TSweepProgress& progress, std::stop_token stop) {
    std::vector<TPlannedPoint> points;
    points.reserve(plan.PointCount());
    for (const double speed : plan.Speeds)
        for (const double cutoff : plan.CutoffPercent)
            points.push_back({&plan.Engine, {speed, cutoff, plan.TcoverC, plan.Cb}, &plan.Gear});
    return RunPoints(points, options, progress, stop);
}

std::size_t StreamWindow(const TSweepOptions& options, std::size_t total) {
    // A thread count of 0 means hardware_concurrency, which may itself be 0, hence the max with 1
    // below. With 8 threads and 100 points the window is min(100, 32) = 32; with 0 points it is 1.
    const unsigned threads = options.Threads != 0 ? options.Threads : std::thread::hardware_concurrency();
    return std::min<std::size_t>(std::max(total, std::size_t{1}), 4 * std::max(threads, 1u));
}

std::size_t StreamPoints(std::size_t total, const TPointAt& at, const TSweepOptions& options,
                         const TPointSink& sink, const TSweepProgress& progress, std::stop_token stop) {
    RequireSteamTable(options);

    const std::size_t window = StreamWindow(options, total);
    std::mutex mutex;
    std::condition_variable_any turn;
    std::map<std::size_t, TPointResult> waiting;  // finished, behind one not yet handed over
    std::size_t next = 0;                         // the first point not yet handed over
    std::size_t most = 0;
    std::size_t done = 0;  // handed over and not cancelled
    // Progress is told as points are handed over, under the same lock as the sink, so that
    // what both write never interleaves.
    RunOnWorkers(total, options, {}, std::move(stop),
                 [&](std::size_t i, std::stop_token halt, TAngleCaches& carried) {
                     {
                         // The point `next` is always running, so this wait ends.
                         std::unique_lock lock(mutex);
                         // A worker waits until its index is within the window of `next`. With
                         // window 32 and next 5, indexes up to 36 go ahead. When the wait ends
                         // because of a stop request, the point is never run and never reaches the
                         // sink.
                         if (!turn.wait(lock, halt, [&] { return i < next + window; }))
                             return false;
                     }
                     // `at` and RunPoint run outside the lock, so `at` may be called by several
                     // workers at once.
                     const TPlannedPoint planned = at(i);
                     TPointResult point = RunPoint(*planned.Engine, planned.At, options, halt, &carried, planned.Gear);
                     const bool finished = point.Status != TPointStatus::Cancelled;
                     const std::lock_guard lock(mutex);
                     // After storing its point, the worker hands over the consecutive run starting
                     // at `next`. If next is 3 and points 4 and 5 are waiting, the arrival of 3
                     // hands over 3, 4 and 5 and leaves next at 6.
                     waiting.emplace(i, std::move(point));
                     // Measured after the insertion and before the draining, so the arriving point
                     // is counted.
                     most = std::max(most, waiting.size());
                     for (auto first = waiting.begin(); first != waiting.end() && first->first == next;
                          first = waiting.erase(first), ++next) {
                         // A cancelled point still reaches the sink, which keeps later points
                         // flowing, but it does not advance the progress count.
                         const bool counted = first->second.Status != TPointStatus::Cancelled;
                         sink(first->first, std::move(first->second));
                         if (counted && progress)
                             progress(++done, total);
                     }
                     // Every waiter is woken, because advancing `next` may let several of them
                     // into the window.
                     turn.notify_all();
                     return finished;
                 });
    return most;
}

void StreamSweep(const TSweepPlan& plan, const TSweepOptions& options, const TPointSink& sink,
                 const TSweepProgress& progress, std::stop_token stop) {
    const std::size_t cutoffs = plan.CutoffPercent.size();
    // Speed-major order: with 3 cut-offs, index 4 is speed 1 and cut-off 1.
    const auto at = [&plan, cutoffs](std::size_t i) {
        return TPlannedPoint{
            &plan.Engine,
            {plan.Speeds[i / cutoffs], plan.CutoffPercent[i % cutoffs], plan.TcoverC, plan.Cb},
            &plan.Gear};
    };
    StreamPoints(plan.PointCount(), at, options, sink, progress, std::move(stop));
}

const INoticeTexts& TextsOf(const TSweepOptions& options) {
    if (options.Texts == nullptr)
        throw std::logic_error("the options of a map name no texts for its points' refusals and warnings");
    return *options.Texts;
}

double PointValue(const TPointResult& point, std::string_view key) {
    const std::optional<TFigure> figure = FindFigure(key);
    // An unknown key gives NaN, just as a point without figures does.
    return figure ? PointValue(point, *figure) : std::numeric_limits<double>::quiet_NaN();
}

double PointValue(const TPointResult& point, TFigure figure) {
    const auto index = static_cast<std::size_t>(figure);
    // Derived figures are numbered after the kResultCount results, so the figure numbered
    // kResultCount + 2 reads Derived[2]. The bounds check gives NaN for a faulted or cancelled
    // point, whose vectors are empty.
    const std::vector<double>& values = IsDerived(figure) ? point.Derived : point.Values;
    const std::size_t at = IsDerived(figure) ? index - kResultCount : index;
    return at < values.size() ? values[at] : std::numeric_limits<double>::quiet_NaN();
}
