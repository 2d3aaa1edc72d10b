// The optimise command's output: the search's fields, objective and duty points as a text
// table or as JSON, in the units asked for.
#include "cli/OptimiseOutput.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "cli/Common.h"
#include "cli/MapOutput.h"
#include "display/NumberFormat.h"
#include "library/EngineFields.h"
#include "present/Figures.h"
#include "present/Json.h"
#include "present/OptimiseTexts.h"
#include "present/PlanTexts.h"
#include "present/ShownPoint.h"

namespace {

// A varied field's value as stored, in the units shown.
double ShownFieldValue(const TOptimiseBound& bound, double value, TUnitSystem units) {
    return ShownValue(value, bound.Quantity(), units);
}

// A candidate and its duty points; `changes`, for the optimum, adds each point's power
// against the start's.
nlohmann::ordered_json CandidateJson(const TOptimisePlan& plan, const TCandidate& candidate,
                                     TUnitSystem units, const TOptimiseResult* changes = nullptr) {
    const TResultField& objective = ObjectiveField(plan.Objective);
    nlohmann::ordered_json json;
    json["feasible"] = candidate.Feasible;
    json["problem"] = MessageToUtf8(candidate.Problem);
    json[objective.NameIn(units)] =
        candidate.Feasible ? JsonNumber(OptimiseObjectiveIn(plan.Objective, candidate.Objective, units))
                           : nullptr;
    nlohmann::ordered_json duty = nlohmann::ordered_json::array();
    for (std::size_t d = 0; d < candidate.Duty.size(); ++d) {
        const TDutyFigures& figures = candidate.Duty[d];
        nlohmann::ordered_json row;
        if (plan.Objective == TOptimiseObjective::SteamForPower)
            row[UnitName("target_power_hp", TQuantity::Power, units)] =
                ShownValue(figures.Duty.Target, TQuantity::Power, units);
        row["weight"] = figures.Duty.Weight;
        row["feasible"] = figures.Feasible;
        row["problem"] = MessageToUtf8(figures.Problem);
        row["calculations"] = figures.Calculations;
        if (changes != nullptr) {
            const TPowerChange change = DutyPowerChange(*changes, d, units);
            row[UnitName("power_change_hp", TQuantity::Power, units)] = JsonNumber(change.Change);
            row["power_ratio"] = JsonNumber(change.Ratio);
        }
        if (figures.Point.Status != TPointStatus::Cancelled) {
            row.update(MapPointJson(figures.Point, plan.Engine, units));
        } else {  // no cut-off found for the power: no point to show
            row["speed"] = ShownSpeed(figures.Duty.Speed, plan.Engine, units);
            row["cutoff_percent"] = nullptr;
            row["results"] = nullptr;
        }
        duty.push_back(row);
    }
    json["duty"] = duty;
    return json;
}

// Whether the plan bounds the power of its duty points by the start's.
bool BoundsPower(const TOptimisePlan& plan) {
    return plan.Objective == TOptimiseObjective::SteamRate;
}

// "-382.8 (-40.6 %)": the change of a duty point's power and its share of the start's.
std::string PowerChangeText(const TPowerChange& change) {
    return FormatChange(change.Change, 100 * (change.Ratio - 1));
}

}  // namespace

nlohmann::ordered_json OptimiseJson(const TOptimisePlan& plan, const TOptimiseResult& result,
                                    const std::string& saved, TUnitSystem units) {
    nlohmann::ordered_json json;
    json["engine"] = Latin1ToUtf8(RecordName(plan.Engine));
    json["objective"] = OptimiseObjectiveName(plan.Objective);
    json["method"] = LocalMethodName(plan.Method);
    json["speed_unit"] = SpeedUnit(plan.Engine, units);
    json["tcover_degc"] = plan.TcoverC;
    json["cb"] = plan.Cb;
    json["min_power_ratio"] = BoundsPower(plan) ? nlohmann::ordered_json(plan.MinPowerRatio) : nullptr;
    nlohmann::ordered_json vary = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < plan.Vary.size(); ++i) {
        const TOptimiseBound& bound = plan.Vary[i];
        const auto shown = [&bound, units](double value) { return ShownFieldValue(bound, value, units); };
        vary.push_back({{"key", OptimiseBoundKey(bound, units)},
                        {"low", shown(bound.Low)},
                        {"high", shown(bound.High)},
                        {"start", shown(result.Start.Values[i])},
                        {"optimum", result.Found ? JsonNumber(shown(result.Best.Values[i])) : nullptr}});
    }
    json["vary"] = vary;
    json["start"] = CandidateJson(plan, result.Start, units);
    json["optimum"] = result.Found ? CandidateJson(plan, result.Best, units, &result) : nullptr;
    json["improvement_percent"] = JsonNumber(result.ImprovementPercent());
    json["evaluations"] = result.Evaluations;
    json["max_evaluations"] = plan.MaxEvaluations;
    json["calculations"] = result.Calculations;
    json["stop"] = OptimiseStopName(result.Stop);
    json["saved"] = saved.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(saved);
    // The objective is one of the figures of a duty point.
    json["units"] = MapUnitsJson(units);
    return json;
}

void PrintOptimum(std::ostream& out, const TOptimisePlan& plan, const TOptimiseResult& result,
                  TUnitSystem units) {
    const bool metric = units == TUnitSystem::Metric;
    // The first column as wide as its longest key and a space more, 16 at least.
    std::size_t width = 16;
    for (const TOptimiseBound& bound : plan.Vary) width = std::max(width, OptimiseBoundKey(bound, units).size() + 1);
    out << Column("field", width) << Column("start", 14) << Column("optimum", 14) << "bounds\n";
    // The values to 5 significant digits, as people read them; --json gives them in full.
    for (std::size_t i = 0; i < plan.Vary.size(); ++i) {
        const TOptimiseBound& bound = plan.Vary[i];
        const auto shown = [&bound, units](double value) { return ShownFieldValue(bound, value, units); };
        out << Column(OptimiseBoundKey(bound, units), width)
            << Column(FormatReadable(shown(result.Start.Values[i]), 5), 14)
            << Column(FormatReadable(shown(result.Best.Values[i]), 5), 14) << FormatPlain(shown(bound.Low))
            << " to " << FormatPlain(shown(bound.High)) << '\n';
    }
    const auto objectiveShown = [&plan, units](double value) {
        return OptimiseObjectiveIn(plan.Objective, value, units);
    };
    const std::string unit = OptimiseObjectiveUnitIn(plan.Objective, units);
    out << Column(OptimiseObjectiveName(plan.Objective), width)
        << Column(result.Start.Feasible ? Cell(objectiveShown(result.Start.Objective)) : "infeasible", 14)
        << Column(Cell(objectiveShown(result.Best.Objective)), 14) << unit;
    if (std::isfinite(result.ImprovementPercent()))
        out << ", " << FormatReadable(result.ImprovementPercent(), 3) << " % less";
    out << '\n';
    if (!result.Start.Feasible)
        out << "the start is infeasible: " << Latin1ToUtf8(result.Start.Problem) << '\n';
    if (BoundsPower(plan))
        out << "a candidate giving less than " << FormatPlain(100 * plan.MinPowerRatio)
            << " % of the start's power at a duty point is infeasible (--min-power-ratio)\n";

    const std::size_t speedWidth = SpeedWidth(plan.Engine, units);
    out << '\n'
        << Column("", 10) << Column(SpeedHeading(plan.Engine, units), speedWidth) << Column("cut-off %", 12)
        << Column(metric ? "IP kW" : "IHP", 10) << Column(metric ? "steam kg/h" : "steam lb/h", 12)
        << Column(metric ? "kg/kWh" : "lb/IHP-hour", 13) << Column("weight", 8)
        << (metric ? "IP kW change" : "IHP change") << '\n';
    for (std::size_t d = 0; d < plan.Duty.size(); ++d)
        for (const auto& [label, candidate] :
             {std::pair<const char*, const TCandidate*>{"start", &result.Start}, {"optimum", &result.Best}}) {
            const TDutyFigures& figures = candidate->Duty[d];
            out << Column(label, 10)
                << Column(FormatPlain(ShownSpeed(figures.Duty.Speed, plan.Engine, units)), speedWidth);
            if (!figures.Feasible && figures.Point.Status != TPointStatus::Ok) {
                out << Latin1ToUtf8(figures.Problem) << '\n';
                continue;
            }
            const TPointResult& point = figures.Point;
            out << Column(FormatReadable(point.CutoffPercent, 5), 12)
                << Column(Cell(PointFigure(point, TFigure::Ihp, units)), 10)
                << Column(Cell(PointFigure(point, TFigure::Stcons, units)), 12)
                << Column(Cell(PointFigure(point, TFigure::SteamRate, units)), 13);
            if (candidate == &result.Best)
                out << Column(FormatPlain(figures.Duty.Weight), 8)
                    << PowerChangeText(DutyPowerChange(result, d, units));
            else
                out << FormatPlain(figures.Duty.Weight);
            if (!figures.Feasible)
                out << "  infeasible: " << Latin1ToUtf8(figures.Problem);
            out << '\n';
        }
    out << '\n'
        << result.Evaluations << " evaluations of " << plan.MaxEvaluations << " (" << result.Calculations
        << " calculations): " << OptimiseStopText(result.Stop, TStopReader::CommandLine) << '\n';
}
