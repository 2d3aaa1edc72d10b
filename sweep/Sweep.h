// Performance maps: one engine calculated over a grid of speeds and cut-offs, each point
// on its own calculation object, in parallel, with the results in the order of the plan.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "calc/FigureValues.h"
#include "calc/InputChecks.h"
#include "calc/OperatingPoint.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultChecks.h"
#include "display/DisplaySlots.h"
#include "library/GearRecord.h"
#include "library/Record.h"

struct TOptimisePlan;
struct TPlanProblem;

// The texts of what the checks found on a point, of the figures the searches name and of
// a plan's problems, made where the units shown are known (present/InputTexts.h): the
// maps compute and never convert a figure for a person.
class INoticeTexts {
  public:
    virtual std::string Problem(const TInputProblem& problem) const = 0;
    virtual std::string Warning(const TFigureWarning& warning) const = 0;
    // A figure (in the record's units) rounded to a whole number, with its unit: "5443 kg/h".
    virtual std::string Amount(TFigure figure, double value) const = 0;
    // A figure to six significant digits, with its unit: "1200 hp", "894.84 kW".
    virtual std::string Figure(TFigure figure, double value) const = 0;
    // A speed of `engine` (mph or rev/min) to six significant digits in the units shown.
    virtual std::string Speed(const INDATA& engine, double speed) const = 0;
    // A problem of a plan, its fields named by their keys (present/PlanTexts.h).
    virtual std::string PlanProblem(const TOptimisePlan& plan, const TPlanProblem& problem) const = 0;

  protected:
    ~INoticeTexts() = default;
};

// What to calculate: every speed with every cut-off, speed-major.
struct TSweepPlan {
    INDATA Engine{};
    std::vector<double> Speeds;         // mph for a locomotive, rev/min for a stationary engine
    std::vector<double> CutoffPercent;  // percent of the stroke
    double TcoverC = 0;                 // cylinder cover temperature, deg C
    double Cb = 0.9;                    // blast-pipe discharge coefficient
    TGearRecord Gear;                   // the engine's valve gear: the harmonic law unless described

    std::size_t PointCount() const { return Speeds.size() * CutoffPercent.size(); }
};

struct TSweepOptions {
    unsigned Threads = 0;  // 0: one per hardware thread
    std::filesystem::path SteamTableDir = ".";
    bool SteamTableBesideExe = true;
    bool KeepCards = false;  // keep each point's indicator-card curves (for the windows)
    bool KeepPlots = false;  // keep each point's pressure, flow and film plot data (for a report)
    // What makes the texts of the points' refusals and warnings, and of the searches and
    // plans, in the units shown (present/InputTexts.h: NoticeTexts); the figures are the
    // same in every unit system. Every run that can meet one needs it: without
    // it that run ends in a std::logic_error (TextsOf) rather than in a point with no text.
    const INoticeTexts* Texts = nullptr;
    // 0: the passes end when the back pressure settles, as every command and window has
    // them. Above 0: as TPCalcUnit::SettleTolerance (reference calculations; a tolerance no
    // change exceeds stops the passes at the second, before the cylinders settle).
    double SettleTolerance = 0;
};

enum class TPointStatus { Ok, Fault, Cancelled };

// The converged cycle of one point as the indicator card shows it: rows 0 to 360 of the
// front side (SideTable) and of the back side (BackTable), and the valve events.
struct TPointCard {
    double po = 0;        // steam-chest pressure, MPa abs: turns the ratios into pressures
    double ExhRatio = 0;  // exhaust pressure / po
    std::array<double, kDegRows> FrontXi{}, FrontPr{}, BackXi{}, BackPr{};
    double XadmF = 0, XcutF = 0, XrelF = 0, XcomF = 0;
    double XadmB = 0, XcutB = 0, XrelB = 0, XcomB = 0;
};

// The data of the three detail plots of a converged point, as the display form's plot
// windows draw them.
struct TPointPlots {
    TPressurePlotData Pressure;
    TFlowPlotData Flow;
    TFilmPlotData Film;
};

struct TPointResult {
    double Speed = 0;
    double CutoffPercent = 0;
    TPointStatus Status = TPointStatus::Cancelled;  // until the point has run
    std::string Message;                            // why the point faulted
    std::vector<std::string> Notes;                 // message boxes the calculation showed
    std::vector<std::string> Warnings;              // about the figures, when Ok (ResultWarnings)
    // The one of Warnings that says the passes stopped short of the converged cycle, when
    // it is there (ConvergenceWarning).
    std::optional<std::string> Unsettled;
    int Passes = 0;
    std::vector<double> Values;              // one per result (calc/FigureValues.h), when Ok
    std::vector<double> Derived;             // one per derived figure, when Ok
    std::shared_ptr<const TPointCard> Card;  // when Ok and TSweepOptions::KeepCards
    std::shared_ptr<const TPointPlots> Plots;  // when Ok and TSweepOptions::KeepPlots
};

// Told after every point, from whichever thread finished it; calls never overlap and
// `done` grows by one each time.
using TSweepProgress = std::function<void(std::size_t done, std::size_t total)>;

// Calculates one point of `engine` exactly as a single calculation would (CalculatePoint):
// a fresh TPCalcUnit with its own display slots, messages recorded rather than shown, no
// result files, no warnings on the inputs.
// `carried`, when given, lends the point's calculation the geometry caches of the
// worker's previous point and takes them back afterwards. The valve moves by `gear`, the
// engine's valve gear, when one is given, else by the harmonic law.
TPointResult RunPoint(const INDATA& engine, const TOperatingPoint& point, const TSweepOptions& options,
                      std::stop_token stop = {}, TAngleCaches* carried = nullptr,
                      const TGearRecord* gear = nullptr);

// One point of a list to calculate: the engine (which must outlive the run) and where.
struct TPlannedPoint {
    const INDATA* Engine = nullptr;
    TOperatingPoint At{};
    const TGearRecord* Gear = nullptr;  // the engine's valve gear (outliving the run); null: the harmonic law
};

// Every point of the list, in its order whatever the thread count, each calculated by
// RunPoint on the workers, which lend their geometry caches from one point to the next. A
// point that faults keeps its message and its place; a stop request leaves the points not
// yet finished Cancelled (a running point stops at its next pass). Throws SteamFileError
// when the steam table cannot be read, before any point runs.
std::vector<TPointResult> RunPoints(std::span<const TPlannedPoint> points, const TSweepOptions& options,
                                    const TSweepProgress& progress = {}, std::stop_token stop = {});

// Every point of the plan, in plan order whatever the thread count. A point that faults
// keeps its message and its place; a stop request leaves the points not yet finished
// Cancelled (a running point stops at its next pass). Throws SteamFileError when the
// steam table cannot be read, before any point runs.
std::vector<TPointResult> RunSweep(const TSweepPlan& plan, const TSweepOptions& options,
                                   const TSweepProgress& progress = {}, std::stop_token stop = {});

// Hands over the points of a plan as they finish, in plan order: `index` counts from 0.
// A point a stop request cut short comes as Cancelled; one never started does not come.
using TPointSink = std::function<void(std::size_t index, TPointResult&& point)>;
// The point of a plan at `index`, made when a worker reaches it.
using TPointAt = std::function<TPlannedPoint(std::size_t index)>;

// The finished points a streamed run holds at the most before their turn comes: a few
// for each worker.
std::size_t StreamWindow(const TSweepOptions& options, std::size_t total);

// The points 0 to total - 1 of `at`, each calculated as RunPoints calculates it, handed to
// `sink` in index order as soon as those before it are (calls never overlapping): the
// memory does not grow with the plan; `progress` is told after each point handed over
// (a cancelled one not counted), never during a call of `sink`. A worker that gets more than StreamWindow
// points ahead of the first one not yet handed over waits for it. Returns the most points held at once
// waiting for their turn. Throws SteamFileError as RunPoints does.
std::size_t StreamPoints(std::size_t total, const TPointAt& at, const TSweepOptions& options,
                         const TPointSink& sink, const TSweepProgress& progress = {},
                         std::stop_token stop = {});

// The points of the plan, as RunSweep calculates them, handed to `sink` in plan order.
void StreamSweep(const TSweepPlan& plan, const TSweepOptions& options, const TPointSink& sink,
                 const TSweepProgress& progress = {}, std::stop_token stop = {});

// The texts of `options`; throws std::logic_error when it names none.
const INoticeTexts& TextsOf(const TSweepOptions& options);

// A point's value of a figure's key (FigureKey) or handle; not a number when the
// point has no figures (it faulted or was cancelled) or the key is unknown.
double PointValue(const TPointResult& point, std::string_view key);
double PointValue(const TPointResult& point, TFigure figure);
