// The "Optimise" window as a plain model: the fields to vary with their bounds, the duty
// points, the objective and the evaluations allowed; the optimiser's plan read from them
// and from the engine definition form as "Get  Performance" reads the form; and the
// result as the rows of the window's table.
#pragma once

#include <string>
#include <vector>

#include "sweep/Optimise.h"
#include "ui/forms/MainModel.h"

class TOptimiseModel {
  public:
    explicit TOptimiseModel(TMainFormModel& form);

    // A field the form's kind of engine can vary: its key, its caption with its unit
    // ("Steam lap (in)"), whether it is varied, and its bounds as typed.
    struct TVaryRow {
        std::string Key;
        std::string Caption;
        bool Chosen = false;
        std::string Low, High;
    };
    // One row per field the optimiser accepts for the kind of engine the form's Loco slot
    // shows, in record order.
    std::vector<TVaryRow> Vary;

    // A duty point as typed: speed, target (cut-off in % or IHP, by the objective) and
    // weight. A row whose three cells are blank is left out; a blank weight is 1.
    struct TDutyRow {
        std::string Speed, Target, Weight;
    };
    std::vector<TDutyRow> Duty;

    TOptimiseObjective Objective = TOptimiseObjective::SteamRate;
    std::string MaxEvaluations = "200";

    // The rows and boxes filled for the kind of engine the form shows: the steam lap over
    // 1 to 2 in and the lead over 0 to 0.35 in, steam rate at three working points.
    void SuggestValues();
    // The value the form's engine stores for the field of a row, in the user's notation;
    // empty while the form holds no engine.
    std::string StoredText(const TVaryRow& row) const;
    // Bounds for a row just chosen that has none: the stored value less and plus a fifth
    // (of 1 for a value of 0).
    void SuggestBounds(TVaryRow& row) const;

    // The form's engine, cover temperature and blast coefficient, read from its slots as
    // "Get  Performance" reads them, with the rows and boxes. Throws InputCheckError
    // "Select an engine first" when the form holds no engine; ConversionError listing every
    // cell that does not convert, each named by its row and column; and InputCheckError
    // listing the plan's problems (OptimisePlanProblems), one a line.
    TOptimisePlan ReadPlan();

    // Steam table of the form's folder, on every hardware thread.
    TSweepOptions Options() const;

    // The title of the target column for an objective: "Cut-off (%)", "IHP".
    static std::string TargetCaption(TOptimiseObjective objective);
    // The speed column's: "Speed (mph)" or "Speed (rpm)" for the form's kind of engine.
    std::string SpeedCaption() const;

  private:
    TMainFormModel& m_form;
};

// One line of the result table: what it shows, its value at the start and at the optimum.
// A heading (a duty point's) spans the table and has no values.
struct TOptimiseRow {
    std::string Item;
    std::string Start;
    std::string Optimum;
    bool Heading = false;
};

// The result for people: each varied field at the start and at the optimum, the objective at
// both and the improvement in per cent, every duty point's figures at both (the cut-off
// found for a power, IHP, steam rate and consumption, or why the point is not feasible),
// the evaluations used and why the search stopped.
std::vector<TOptimiseRow> OptimiseResultRows(const TOptimisePlan& plan, const TOptimiseResult& result);

// Why the search stopped, for people: "converged", "the evaluations allowed were used",
// "stopped".
std::string OptimiseStopText(TOptimiseStop stop);
