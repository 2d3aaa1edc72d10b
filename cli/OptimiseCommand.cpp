// steamcard-cli optimise: the values of some engine fields, each within its bounds, that use
// least steam for a duty; the fields, the objective and every duty point's figures at the
// start and at the optimum, and the optimum stored as a new engine on request.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/CsvText.h"
#include "base/Errors.h"
#include "calc/InputChecks.h"
#include "cli/Commands.h"
#include "cli/MapOutput.h"
#include "display/NumberFormat.h"
#include "library/EngineText.h"
#include "library/EngineVariant.h"
#include "library/Shed.h"
#include "sweep/Optimise.h"
#include "sweep/Study.h"
#include "sweep/SweepCsv.h"

namespace fs = std::filesystem;

namespace {

struct TOptimiseArgs {
    std::string Engine;
    std::vector<std::string> Vary;
    std::vector<std::string> Duty;
    std::string Objective;
    std::string Method = "sbplx";
    double Tcover = 0;
    double Cb = 0.9;
    int MaxEvals = 200;
    std::string Save;
    unsigned Jobs = 0;
    std::string Dir = ".";
    bool Json = false;
};

// A number of an argument, '.' the decimal separator; UsageError naming the option.
double ArgumentNumber(const std::string& option, const std::string& text) {
    try {
        return StrToFloat(text, '.');
    } catch (const ConversionError& e) {
        throw UsageError(option + ": " + e.what());
    }
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// "lap_in=1.0:2.0": the field's key and its bounds; the key is checked against the engine
// once it is loaded.
struct TVaryText {
    std::string Key;
    double Low = 0, High = 0;
};

TVaryText ReadVary(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::vector<std::string> bounds =
        equals == std::string::npos ? std::vector<std::string>{} : Split(text.substr(equals + 1), ':');
    if (equals == 0 || bounds.size() != 2)
        throw UsageError("--vary: '" + text + "' is not KEY=LOW:HIGH (lap_in=1.0:2.0)");
    return {text.substr(0, equals), ArgumentNumber("--vary " + text, bounds[0]),
            ArgumentNumber("--vary " + text, bounds[1])};
}

// "45:25:1,60:20:2": speed, cut-off or power, and weight of each point; the weight may be
// left out (1).
std::vector<TDutyPoint> ReadDuty(const std::vector<std::string>& texts, TOptimiseObjective objective) {
    const char* what =
        objective == TOptimiseObjective::SteamRate ? "SPEED:CUTOFF:WEIGHT" : "SPEED:IHP:WEIGHT";
    std::vector<TDutyPoint> duty;
    for (const std::string& list : texts)
        for (const std::string& text : Split(list, ',')) {
            const std::vector<std::string> parts = Split(text, ':');
            if (parts.size() < 2 || parts.size() > 3)
                throw UsageError("--duty: '" + text + "' is not " + what);
            const std::string option = "--duty " + text;
            duty.push_back({ArgumentNumber(option, parts[0]), ArgumentNumber(option, parts[1]),
                            parts.size() == 3 ? ArgumentNumber(option, parts[2]) : 1.0});
        }
    return duty;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
    return text;
}

// The key of the objective's value: the result field it is a mean of.
const char* ObjectiveKey(TOptimiseObjective objective) {
    return objective == TOptimiseObjective::SteamRate ? "steam_rate_lb_per_ihp_h"
                                                      : "steam_consumption_lb_per_h";
}

nlohmann::ordered_json Number(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json CandidateJson(const TOptimisePlan& plan, const TCandidate& candidate) {
    nlohmann::ordered_json json;
    json["feasible"] = candidate.Feasible;
    json["problem"] = MessageToUtf8(candidate.Problem);
    json[ObjectiveKey(plan.Objective)] = candidate.Feasible ? Number(candidate.Objective) : nullptr;
    nlohmann::ordered_json duty = nlohmann::ordered_json::array();
    for (const TDutyFigures& figures : candidate.Duty) {
        nlohmann::ordered_json row;
        if (plan.Objective == TOptimiseObjective::SteamForPower)
            row["target_power_hp"] = figures.Duty.Target;
        row["weight"] = figures.Duty.Weight;
        row["feasible"] = figures.Feasible;
        row["problem"] = MessageToUtf8(figures.Problem);
        row["calculations"] = figures.Calculations;
        if (figures.Point.Status != TPointStatus::Cancelled) {
            row.update(MapPointJson(figures.Point));
        } else {  // no cut-off found for the power: no point to show
            row["speed"] = figures.Duty.Speed;
            row["cutoff_percent"] = nullptr;
            row["results"] = nullptr;
        }
        duty.push_back(row);
    }
    json["duty"] = duty;
    return json;
}

nlohmann::ordered_json OptimiseJson(const TOptimisePlan& plan, const TOptimiseResult& result,
                                    const std::string& saved) {
    nlohmann::ordered_json json;
    json["engine"] = Latin1ToUtf8(RecordName(plan.Engine));
    json["objective"] = OptimiseObjectiveName(plan.Objective);
    json["method"] = LocalMethodName(plan.Method);
    json["speed_unit"] = SpeedUnit(plan.Engine);
    json["tcover_degc"] = plan.TcoverC;
    json["cb"] = plan.Cb;
    nlohmann::ordered_json vary = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < plan.Vary.size(); ++i)
        vary.push_back({{"key", plan.Vary[i].Field->Key},
                        {"low", plan.Vary[i].Low},
                        {"high", plan.Vary[i].High},
                        {"start", result.Start.Values[i]},
                        {"optimum", result.Found ? Number(result.Best.Values[i]) : nullptr}});
    json["vary"] = vary;
    json["start"] = CandidateJson(plan, result.Start);
    json["optimum"] = result.Found ? CandidateJson(plan, result.Best) : nullptr;
    json["improvement_percent"] = Number(result.ImprovementPercent());
    json["evaluations"] = result.Evaluations;
    json["max_evaluations"] = plan.MaxEvaluations;
    json["calculations"] = result.Calculations;
    json["stop"] = OptimiseStopName(result.Stop);
    json["saved"] = saved.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(saved);
    return json;
}

std::string Cell(double value) {
    return std::isfinite(value) ? FormatReadable(value) : std::string("-");
}

std::string Padded(std::string text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text + ' ';
}

std::string StopText(TOptimiseStop stop) {
    switch (stop) {
        case TOptimiseStop::Converged:
            return "the local searches converged";
        case TOptimiseStop::MaxEvaluations:
            return "the evaluations allowed were used (--max-evals)";
        case TOptimiseStop::Stopped:
            break;
    }
    return "stopped";
}

void PrintOptimum(std::ostream& out, const TOptimisePlan& plan, const TOptimiseResult& result) {
    out << "field" << std::string(11, ' ') << Padded("start", 14) << Padded("optimum", 14) << "bounds\n";
    for (std::size_t i = 0; i < plan.Vary.size(); ++i)
        out << Padded(plan.Vary[i].Field->Key, 16) << Padded(FormatPlain(result.Start.Values[i]), 14)
            << Padded(FormatPlain(result.Best.Values[i]), 14) << FormatPlain(plan.Vary[i].Low) << " to "
            << FormatPlain(plan.Vary[i].High) << '\n';
    const std::string unit = OptimiseObjectiveUnit(plan.Objective);
    out << Padded(OptimiseObjectiveName(plan.Objective), 16)
        << Padded(result.Start.Feasible ? Cell(result.Start.Objective) : "infeasible", 14)
        << Padded(Cell(result.Best.Objective), 14) << unit;
    if (std::isfinite(result.ImprovementPercent()))
        out << ", " << FormatReadable(result.ImprovementPercent(), 3) << " % less";
    out << '\n';
    if (!result.Start.Feasible)
        out << "the start is infeasible: " << Latin1ToUtf8(result.Start.Problem) << '\n';

    out << '\n'
        << Padded("", 10) << Padded("speed " + SpeedUnit(plan.Engine), 10) << Padded("cut-off %", 12)
        << Padded("IHP", 10) << Padded("steam lb/h", 12) << Padded("lb/IHP-hour", 13) << "weight\n";
    for (std::size_t d = 0; d < plan.Duty.size(); ++d)
        for (const auto& [label, candidate] :
             {std::pair<const char*, const TCandidate*>{"start", &result.Start}, {"optimum", &result.Best}}) {
            const TDutyFigures& figures = candidate->Duty[d];
            out << Padded(label, 10) << Padded(FormatPlain(figures.Duty.Speed), 10);
            if (!figures.Feasible && figures.Point.Status != TPointStatus::Ok) {
                out << Latin1ToUtf8(figures.Problem) << '\n';
                continue;
            }
            const TPointResult& point = figures.Point;
            out << Padded(FormatReadable(point.CutoffPercent, 5), 12)
                << Padded(Cell(PointValue(point, "Ihp")), 10) << Padded(Cell(PointValue(point, "Stcons")), 12)
                << Padded(Cell(PointValue(point, "SteamRate")), 13) << FormatPlain(figures.Duty.Weight);
            if (!figures.Feasible)
                out << "  infeasible: " << Latin1ToUtf8(figures.Problem);
            out << '\n';
        }
    out << '\n'
        << result.Evaluations << " evaluations of " << plan.MaxEvaluations << " (" << result.Calculations
        << " calculations): " << StopText(result.Stop) << '\n';
}

int Optimise(const TOptimiseArgs& args, TCliContext& context) {
    // Everything the arguments say on their own is checked before the library is read.
    TOptimisePlan plan;
    const std::optional<TOptimiseObjective> objective = FindOptimiseObjective(args.Objective);
    if (!objective)
        throw UsageError("--objective: '" + args.Objective + "' is not steam-rate or steam-for-power");
    plan.Objective = *objective;
    if (args.Method == "sbplx" || args.Method == "bobyqa")
        plan.Method = args.Method == "sbplx" ? TLocalMethod::Sbplx : TLocalMethod::Bobyqa;
    else
        throw UsageError("--method: '" + args.Method + "' is not sbplx or bobyqa");
    std::vector<TVaryText> vary;
    for (const std::string& text : args.Vary) vary.push_back(ReadVary(text));
    plan.Duty = ReadDuty(args.Duty, plan.Objective);
    plan.TcoverC = args.Tcover;
    plan.Cb = args.Cb;
    plan.MaxEvaluations = args.MaxEvals;
    std::string saveName;
    if (!args.Save.empty())
        if (const auto problem = EngineNameProblem(args.Save, saveName))
            throw UsageError("--save " + *problem);

    const fs::path dir = args.Dir;
    TStreamMessages messages(context.Err);
    plan.Engine = SelectEngine(dir, args.Engine.substr(0, kMaxNameLength), messages);
    for (const TVaryText& each : vary) {
        const TEngineField* field = FindEngineField(each.Key);
        if (field == nullptr)  // StudyFieldProblem names the fields that can be varied
            throw UsageError("--vary: " + StudyFieldProblem(plan.Engine, each.Key));
        plan.Vary.push_back({field, each.Low, each.High});
    }
    if (const std::vector<std::string> problems = OptimisePlanProblems(plan); !problems.empty())
        throw UsageError(Joined(problems));
    // A name already taken is refused before the search, not after it.
    std::unique_ptr<TShed> shed;
    if (!saveName.empty()) {
        shed = std::make_unique<TShed>(EngineFile(dir).string(), messages);
        shed->ReadAll();
        if (LibraryHolds(*shed, saveName))
            throw CommandFailure("Engine '" + args.Save + "' is already stored in '" + shed->FileName() +
                                 "': --save needs a new name");
    }

    TSweepOptions options;
    options.Threads = args.Jobs;
    options.SteamTableDir = dir;
    TOptimiseResult result;
    {
        TProgressBar bar(context.Err);
        result = RunOptimise(plan, options, [&bar](int done, int total, double) {
            bar(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
        });
    }
    if (!result.Found) {
        const std::string why = result.Start.Feasible ? "" : ("; the start: " + result.Start.Problem);
        if (args.Json)
            PrintJson(context.Out, OptimiseJson(plan, result, {}));
        throw CommandFailure("no feasible candidate among " + std::to_string(result.Evaluations) +
                             " evaluations" + why);
    }

    if (shed) {
        std::vector<TFieldSetting> settings;
        for (std::size_t i = 0; i < plan.Vary.size(); ++i)
            settings.push_back({plan.Vary[i].Field, result.Best.Values[i]});
        const INDATA optimum = DeriveEngine(plan.Engine, settings, saveName);
        if (const std::optional<TInputProblem> problem = FindEngineProblem(optimum))
            throw InputCheckError(problem->Field, problem->Message + ": the optimum was not stored");
        if (!StoreVariant(*shed, optimum))
            throw CommandFailure("the optimum was not stored in '" + shed->FileName() + "'");
    }

    if (args.Json)
        PrintJson(context.Out, OptimiseJson(plan, result, args.Save));
    else
        PrintOptimum(context.Out, plan, result);
    if (shed)
        context.Err << "Engine '" << args.Save << "' stored in '" << shed->FileName() << "', made from '"
                    << Latin1ToUtf8(RecordName(plan.Engine)) << "'\n";
    return kExitOk;
}

}  // namespace

TCommand AddOptimiseCommand(CLI::App& app, TCliContext& context) {
    auto args = std::make_shared<TOptimiseArgs>();
    CLI::App* command = app.add_subcommand(
        "optimise",
        "Find the values of some engine fields, each within its bounds, that use least steam for a duty: "
        "a few speeds at given cut-offs (steam-rate) or at given powers (steam-for-power).");
    command->footer(
        "KEY is a field of the library's CSV and JSON (lap_in, lead_in, lex_in, pw_in, db_in, ...), its\n"
        "bounds as stored there. steam-rate minimises the weighted mean steam rate (lb per IHP-hour) at\n"
        "the duty's speeds and cut-offs; steam-for-power finds at each speed the cut-off that gives the\n"
        "power and minimises the weighted mean steam consumption (lb/h). A candidate is infeasible when a\n"
        "duty point faults, needs a cut-off the valve gear cannot give, or gives figures no engine can\n"
        "deliver; it is never the optimum. A sample of the bounds is refined by a local search; the same\n"
        "arguments give the same optimum whatever -j. Exit codes: 0 an optimum was found; 1 none was\n"
        "feasible, the engine was not found, the steam table is missing or --save names a stored engine;\n"
        "2 bad arguments.");
    command->add_option("-e,--engine", args->Engine, "Engine to optimise (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME");
    command->add_option("--vary", args->Vary, "A field and its bounds: lap_in=1.0:2.0. Repeatable.")
        ->required()
        ->type_name("KEY=LOW:HIGH");
    command
        ->add_option("--duty", args->Duty,
                     "Duty points, comma-separated: SPEED:CUTOFF:WEIGHT for steam-rate, SPEED:IHP:WEIGHT for "
                     "steam-for-power (the weight may be left out: 1). Repeatable.")
        ->required()
        ->type_name("LIST");
    command->add_option("--objective", args->Objective, "steam-rate or steam-for-power.")
        ->required()
        ->type_name("NAME");
    AddRealOption(*command, "-t,--tcover", args->Tcover, "Cylinder cover temperature, deg C.")->required();
    AddRealOption(*command, "--cb", args->Cb, "Blast-pipe discharge coefficient (default 0.9).");
    command
        ->add_option("--max-evals", args->MaxEvals,
                     "Candidates calculated at most, the start included (default 200).")
        ->check(CLI::Range(2, 1000000))
        ->type_name("N");
    command->add_option("--method", args->Method, "The local search: sbplx (default) or bobyqa.")
        ->type_name("NAME");
    command
        ->add_option("--save", args->Save, "Store the optimum as a new engine of that name, as derive does.")
        ->type_name("NEW");
    AddJsonFlag(*command, context, args->Json);
    command->add_option("-j,--jobs", args->Jobs, "Worker threads (default: one per hardware thread).")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    AddDirOption(*command, args->Dir);
    return {command, [args, &context] { return Optimise(*args, context); }};
}
