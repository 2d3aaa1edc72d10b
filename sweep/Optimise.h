// Optimising an engine for a duty: the fields of its valve gear and blast pipe that use
// least steam for the work it does (a few speeds, each at a cut-off or at the power the
// train needs). A coarse space-filling sample of the box of bounds is calculated first, on
// the workers, then the best few feasible candidates are refined by a bounded
// derivative-free local search. The same plan gives the same optimum bit for bit whatever
// the number of threads.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "library/EngineFields.h"
#include "library/GearFields.h"
#include "sweep/BoxSearch.h"
#include "sweep/Study.h"
#include "sweep/Sweep.h"

enum class TOptimiseObjective {
    // Duty points at a speed and a cut-off: the weighted mean steam rate, lb per IHP-hour.
    SteamRate,
    // Duty points at a speed and an indicated horsepower: at each the cut-off that gives
    // that power is searched for, and the weighted mean steam consumption there, lb/h, is
    // minimised.
    SteamForPower,
};

// "steam-rate", "steam-for-power"; null for another text.
const char* OptimiseObjectiveName(TOptimiseObjective objective);
std::optional<TOptimiseObjective> FindOptimiseObjective(std::string_view name);

// A field to vary and the closed range it may take, as the record stores it.
struct TOptimiseBound {
    const TEngineField* Field = nullptr;  // the engine field varied, or null when
    double Low = 0;
    double High = 0;
    const TGearField* GearField = nullptr;  // a dimension of the engine's valve gear is varied

    // The quantity of the field, of whichever table (its key: present/PlanTexts.h).
    TQuantity Quantity() const;
};

// One point of the duty.
struct TDutyPoint {
    double Speed = 0;   // mph for a locomotive, rev/min for a stationary engine
    double Target = 0;  // SteamRate: the cut-off, percent; SteamForPower: the IHP wanted
    double Weight = 1;  // its share of the objective (> 0)
};
struct TOptimisePlan {
    INDATA Engine{};                   // the engine as stored: the start
    TGearRecord Gear;                  // its valve gear as stored
    std::vector<TOptimiseBound> Vary;  // at least one, each field once
    std::vector<TDutyPoint> Duty;      // at least one
    TOptimiseObjective Objective = TOptimiseObjective::SteamRate;
    double TcoverC = 0;        // cylinder cover temperature, deg C
    double Cb = 0.9;           // blast-pipe discharge coefficient
    int MaxEvaluations = 200;  // candidates calculated, the start included
    TLocalMethod Method = TLocalMethod::Sbplx;
    // SteamRate: a candidate whose indicated power at a duty point is below this fraction
    // of the start's there is infeasible, so that less steam per horsepower-hour is not
    // bought with a weaker engine (above 0; a point where the start gives no power is not
    // bound). Not read for SteamForPower, whose duty fixes the power.
    double MinPowerRatio = 0.95;
};

// What is wrong with a plan, in the record's units; its texts are made where the units
// shown are known (present/PlanTexts.h).
enum class TPlanRule : unsigned char {
    NoField,           // a bound names no field
    NotStudyField,     // Field: one a study cannot vary (StudyRule says why)
    WholeNumber,       // Field: a whole number, which cannot be varied continuously
    BoundsNotNumbers,  // Field
    LowNotBelowHigh,   // Field, Low, High
    GivenTwice,        // Field
    NothingToVary,
    NoDutyPoint,
    SpeedNotAboveZero,   // Index: the duty point's, from 0
    TargetNotAboveZero,  // Index
    CutoffAbove100,      // Index
    WeightNotAboveZero,  // Index
    TooFewEvaluations,
    PowerRatio,  // Low: the minimum power ratio, not above 0
};

struct TPlanProblem {
    TPlanRule Rule = TPlanRule::NoField;
    const TEngineField* Field = nullptr;
    const TGearField* GearField = nullptr;  // the bound's dimension of the valve gear, instead of Field
    TStudyFieldRule StudyRule = TStudyFieldRule::UnknownKey;
    std::size_t Index = 0;
    double Low = 0, High = 0;
};

// What is wrong with a field to vary on `engine`, or none: a key a study cannot vary
// (FindStudyFieldProblem), a whole-number field, bounds that are not numbers or not
// Low < High. A dimension of the valve gear is checked on `gear` as a study checks it
// (FindStudyGearFieldProblem).
std::optional<TPlanProblem> FindOptimiseBoundProblem(const INDATA& engine, const TOptimiseBound& bound,
                                                     const TGearRecord& gear = {});

// Every problem of the plan, in the order of its parts, or none: each bound's
// (FindOptimiseBoundProblem), a field given twice, no field, no duty point, a duty point
// whose speed, target or weight is not above 0 (or a cut-off above 100 %), a maximum of
// evaluations below 2, a minimum power ratio not above 0 (SteamRate).
std::vector<TPlanProblem> FindOptimisePlanProblems(const TOptimisePlan& plan);

// The figures of one duty point of a candidate.
struct TDutyFigures {
    TDutyPoint Duty;
    // The calculation at the duty point: for SteamForPower at the cut-off found. Its
    // figures are those of a single run of the candidate engine at (Speed,
    // Point.CutoffPercent). Status Cancelled when the point was not reached.
    TPointResult Point;
    bool Feasible = false;
    std::string Problem;   // why it is not feasible: a fault, a cut-off the gear cannot
                           // give, a power it cannot reach, figures no engine can deliver,
                           // figures the passes left short of the converged cycle, less
                           // power than the plan's share of the start's
    double Value = 0;      // the point's share of the objective before weighting:
                           // steam rate, or steam consumption, when Feasible
    int Calculations = 0;  // points calculated for it (more than one for SteamForPower)
};

// One engine tried: its fields, whether every duty point is feasible, the objective.
struct TCandidate {
    std::vector<double> Values;  // one per TOptimisePlan::Vary, in its order
    bool Feasible = false;
    std::string Problem;             // the first duty point's problem when not Feasible
    double Objective = 0;            // when Feasible
    std::vector<TDutyFigures> Duty;  // one per duty point, in plan order
};

struct TOptimiseResult {
    TCandidate Start;  // the engine as stored (it may lie outside the bounds)
    // The best feasible candidate found; when none was found (Found false) the start.
    TCandidate Best;
    bool Found = false;
    int Evaluations = 0;    // candidates calculated, the start included
    long Calculations = 0;  // points calculated over all candidates
    TOptimiseStop Stop = TOptimiseStop::Converged;

    // (start - best) / start * 100 when both are feasible, else not a number.
    double ImprovementPercent() const;
};

// The indicated power of a candidate's duty point at `duty`, hp; not a number when it has
// no figures.
double DutyPower(const TCandidate& candidate, std::size_t duty);

// The plan's engine with the candidate's values set: what --save stores under a new name.
INDATA OptimisedEngine(const TOptimisePlan& plan, const std::vector<double>& values);
// The plan's valve gear with the candidate's values of its dimensions set.
TGearRecord OptimisedGear(const TOptimisePlan& plan, const std::vector<double>& values);

// Optimises the plan (FindOptimisePlanProblems must be empty: std::invalid_argument
// otherwise). Duty points of a candidate, and the candidates of the sample, run on the
// workers of `options`. A stop request ends the search at the next candidate, keeping the
// best so far. Throws SteamFileError when the steam table cannot be read, before any
// point runs.
TOptimiseResult RunOptimise(const TOptimisePlan& plan, const TSweepOptions& options,
                            const TOptimiseProgress& progress = {}, std::stop_token stop = {});
