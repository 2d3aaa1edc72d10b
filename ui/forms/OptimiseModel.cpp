// The optimiser's plan from the engine definition form and the window's tables, and its
// result as the rows of the window's table.
#include "ui/forms/OptimiseModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Errors.h"
#include "display/NumberFormat.h"
#include "sweep/SweepCsv.h"

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Reads a cell's number; a problem, named by `where`, goes to `problems` and gives 0.
double CellValue(const std::string& text, char sep, const std::string& where,
                 std::vector<std::string>& problems) {
    const std::string cell = Trimmed(text);
    if (cell.empty()) {
        problems.push_back(where + ": give a number");
        return 0;
    }
    try {
        return StrToFloat(cell, sep);
    } catch (const ConversionError& error) {
        problems.push_back(where + ": " + error.what());
        return 0;
    }
}

std::string FieldCaption(const TEngineField& field) {
    std::string caption = field.Caption;
    if (*field.Unit != '\0')
        caption += std::string(" (") + field.Unit + ")";
    return caption;
}

// A figure of a result for people: five significant digits, "n/a" for none.
std::string Figure(double value, int significant = 5) {
    return FormatReadable(value, significant);
}

}  // namespace

TOptimiseModel::TOptimiseModel(TMainFormModel& form) : m_form(form) {
    SuggestValues();
}

void TOptimiseModel::SuggestValues() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    const bool stationary = m_form.LblSpeed == "rpm";
    INDATA kind{};
    kind.Loco = stationary ? 0 : 1;
    Vary.clear();
    for (const TEngineField& field : EngineFields()) {
        if (!OptimiseBoundProblem(kind, {&field, 0, 1}).empty())
            continue;
        TVaryRow row{field.Key, FieldCaption(field), false, "", ""};
        const std::string key = field.Key;
        if (key == "lap_in")
            row = {field.Key, row.Caption, true, FormatPlain(1.0, sep), FormatPlain(2.0, sep)};
        else if (key == "lead_in")
            row = {field.Key, row.Caption, true, FormatPlain(0.0, sep), FormatPlain(0.35, sep)};
        Vary.push_back(std::move(row));
    }
    const double speeds[] = {30, 50, 70};
    const double stationarySpeeds[] = {60, 90, 120};
    const double cutoffs[] = {35, 25, 20};
    Duty.clear();
    for (std::size_t i = 0; i < 3; ++i)
        Duty.push_back({FormatPlain(stationary ? stationarySpeeds[i] : speeds[i], sep),
                        FormatPlain(cutoffs[i], sep), FormatPlain(1.0, sep)});
    Objective = TOptimiseObjective::SteamRate;
    MaxEvaluations = "200";
}

std::string TOptimiseModel::StoredText(const TVaryRow& row) const {
    const TEngineField* field = FindEngineField(row.Key);
    if (field == nullptr || RecordName(m_form.CurrentEngine).empty())
        return {};
    return FormatPlain(EngineFieldValue(m_form.CurrentEngine, *field),
                       m_form.DisplaySlots().DecimalSeparator);
}

void TOptimiseModel::SuggestBounds(TVaryRow& row) const {
    if (!Trimmed(row.Low).empty() || !Trimmed(row.High).empty())
        return;
    const TEngineField* field = FindEngineField(row.Key);
    if (field == nullptr || RecordName(m_form.CurrentEngine).empty())
        return;
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    const double value = EngineFieldValue(m_form.CurrentEngine, *field);
    const double reach = value == 0 ? 1 : std::fabs(value) / 5;
    row.Low = FormatPlain(value == 0 ? 0 : value - reach, sep);
    row.High = FormatPlain(value + reach, sep);
}

TOptimisePlan TOptimiseModel::ReadPlan() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    if (m_form.ReadDataSlots() == 1)
        throw InputCheckError("Name", "Select an engine first");
    TOptimisePlan plan;
    plan.Engine = m_form.CurrentEngine;
    plan.Objective = Objective;
    plan.TcoverC = m_form.EnteredTcover;
    plan.Cb = m_form.Cb;

    std::vector<std::string> problems;
    for (const TVaryRow& row : Vary) {
        if (!row.Chosen)
            continue;
        TOptimiseBound bound;
        bound.Field = FindEngineField(row.Key);
        bound.Low = CellValue(row.Low, sep, row.Caption + ", low", problems);
        bound.High = CellValue(row.High, sep, row.Caption + ", high", problems);
        plan.Vary.push_back(bound);
    }
    // Blank rows are dropped first, so that a duty point's number is its row's in the table.
    std::erase_if(Duty, [](const TDutyRow& row) {
        return Trimmed(row.Speed).empty() && Trimmed(row.Target).empty() && Trimmed(row.Weight).empty();
    });
    const std::string target = TargetCaption(Objective);
    for (std::size_t i = 0; i < Duty.size(); ++i) {
        const TDutyRow& row = Duty[i];
        const std::string where = "Duty point " + std::to_string(i + 1) + ", ";
        TDutyPoint point;
        point.Speed = CellValue(row.Speed, sep, where + SpeedCaption(), problems);
        point.Target = CellValue(row.Target, sep, where + target, problems);
        point.Weight =
            Trimmed(row.Weight).empty() ? 1 : CellValue(row.Weight, sep, where + "weight", problems);
        plan.Duty.push_back(point);
    }
    try {
        plan.MaxEvaluations = StrToInt(Trimmed(MaxEvaluations));
    } catch (const ConversionError& error) {
        problems.push_back(std::string("Maximum evaluations: ") + error.what());
    }
    if (!problems.empty())
        throw ConversionError(Joined(problems));
    if (const std::vector<std::string> planProblems = OptimisePlanProblems(plan); !planProblems.empty())
        throw InputCheckError("Optimise", Joined(planProblems));
    return plan;
}

TSweepOptions TOptimiseModel::Options() const {
    TSweepOptions options;
    options.SteamTableDir = m_form.WorkDir();
    return options;
}

std::string TOptimiseModel::TargetCaption(TOptimiseObjective objective) {
    return objective == TOptimiseObjective::SteamRate ? "Cut-off (%)" : "IHP";
}

std::string TOptimiseModel::SpeedCaption() const {
    return std::string("Speed (") + (m_form.LblSpeed == "rpm" ? "rpm" : "mph") + ")";
}

std::string OptimiseStopText(TOptimiseStop stop) {
    switch (stop) {
        case TOptimiseStop::Converged:
            return "converged";
        case TOptimiseStop::MaxEvaluations:
            return "the evaluations allowed were used";
        case TOptimiseStop::Stopped:
            return "stopped";
    }
    return {};
}

std::vector<TOptimiseRow> OptimiseResultRows(const TOptimisePlan& plan, const TOptimiseResult& result) {
    std::vector<TOptimiseRow> rows;
    const TCandidate& start = result.Start;
    const TCandidate& best = result.Best;
    for (std::size_t i = 0; i < plan.Vary.size(); ++i) {
        const auto value = [i](const TCandidate& c) {
            return i < c.Values.size() ? FormatPlain(c.Values[i]) : std::string();
        };
        rows.push_back(
            {FieldCaption(*plan.Vary[i].Field), value(start), result.Found ? value(best) : "", false});
    }
    const bool steamRate = plan.Objective == TOptimiseObjective::SteamRate;
    const std::string objective =
        std::string(steamRate ? "Weighted mean steam rate (" : "Weighted mean steam consumption (") +
        OptimiseObjectiveUnit(plan.Objective) + ")";
    rows.push_back({objective, start.Feasible ? Figure(start.Objective) : "not feasible",
                    result.Found ? Figure(best.Objective) : "none feasible found", false});
    const double improvement = result.ImprovementPercent();
    rows.push_back(
        {"Improvement (%)", "", std::isfinite(improvement) ? FormatFixed(improvement, 2) : "n/a", false});

    const std::string unit = SpeedUnit(plan.Engine);
    for (std::size_t d = 0; d < plan.Duty.size(); ++d) {
        const TDutyPoint& duty = plan.Duty[d];
        std::string heading =
            "Duty point " + std::to_string(d + 1) + ": " + FormatPlain(duty.Speed) + " " + unit;
        heading += steamRate ? " at " + FormatPlain(duty.Target) + " % cut-off"
                             : " at " + FormatPlain(duty.Target) + " IHP";
        heading += ", weight " + FormatPlain(duty.Weight);
        rows.push_back({heading, "", "", true});
        const auto figures = [&](const TCandidate& c) -> const TDutyFigures* {
            return d < c.Duty.size() ? &c.Duty[d] : nullptr;
        };
        const TDutyFigures* before = figures(start);
        const TDutyFigures* after = result.Found ? figures(best) : nullptr;
        const auto text = [](const TDutyFigures* f, const char* key) {
            if (f == nullptr)
                return std::string();
            return f->Point.Status == TPointStatus::Ok ? Figure(PointValue(f->Point, key))
                                                       : std::string("n/a");
        };
        if (!steamRate) {
            const auto cutoff = [](const TDutyFigures* f) {
                if (f == nullptr)
                    return std::string();
                return f->Point.Status == TPointStatus::Ok ? Figure(f->Point.CutoffPercent, 4)
                                                           : std::string("n/a");
            };
            rows.push_back({"Cut-off (%)", cutoff(before), cutoff(after), false});
        }
        rows.push_back({"IHP", text(before, "Ihp"), text(after, "Ihp"), false});
        rows.push_back(
            {"Steam rate (lb/(hp h))", text(before, "SteamRate"), text(after, "SteamRate"), false});
        rows.push_back({"Steam consumption (lb/h)", text(before, "Stcons"), text(after, "Stcons"), false});
        const bool beforeBad = before != nullptr && !before->Feasible;
        const bool afterBad = after != nullptr && !after->Feasible;
        if (beforeBad || afterBad)
            rows.push_back(
                {"Not feasible", beforeBad ? before->Problem : "", afterBad ? after->Problem : "", false});
    }
    rows.push_back(
        {"Evaluations", "", FormatInt(result.Evaluations) + " of " + FormatInt(plan.MaxEvaluations), false});
    rows.push_back({"Stopped", "", OptimiseStopText(result.Stop), false});
    return rows;
}
