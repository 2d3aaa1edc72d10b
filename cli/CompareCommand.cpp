// steamcard-cli compare: the performance maps of several engines over the same speeds and
// cut-offs, each engine's points calculated exactly as sweep calculates them, printed as
// tables, as one CSV or one JSON, and optionally drawn with an engine per colour.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/InputChecks.h"
#include "cli/ChartPlugin.h"
#include "cli/Commands.h"
#include "cli/MapCommand.h"
#include "present/InputTexts.h"
#include "present/SweepCsv.h"
#include "sweep/Compare.h"
#include "sweep/Sweep.h"

namespace {

// Runs the compare subcommand. SetUpCompare binds the repeated -e/--engine option and the shared
// map options to one TCompareArgs, and the closure it returns calls Compare once CLI11 has parsed
// the arguments. Compare checks the limits first, then loads the chart plugin, selects the
// engines, and copies one common plan of speeds and cut-offs into a plan for each engine. Points
// are then either streamed engine after engine as they are calculated, or all maps are run first
// and handed to WriteMapOutputs as CSV, JSON, table, summary and plot writers. Warnings and fault
// counts go to the error stream, each prefixed with its engine's name.
struct TCompareArgs {
    std::vector<std::string> Engines;
    TMapArgs Map;
};

// The engines as the selector hands their names on (at most 29 characters): at least two,
// none twice, all of one kind, since a locomotive's speeds are mph and a stationary
// engine's rev/min.
std::vector<INDATA> SelectEngines(const TCompareArgs& args, TCliContext& context) {
    // Worked out once, in the chosen units, so that the mismatch message below can name the
    // locomotive speed unit.
    const std::string locoSpeeds = std::string(UnitText("mph", TQuantity::LocoSpeed, args.Map.Units));
    if (args.Engines.size() < 2)
        throw UsageError("compare needs at least two engines (--engine A --engine B)");
    std::vector<std::string> names;
    for (const std::string& engine : args.Engines) {
        // Names are cut to kMaxNameLength before the duplicate test. Two arguments that differ
        // only past that length are therefore the same engine and are rejected as given twice.
        const std::string name = engine.substr(0, kMaxNameLength);
        for (const std::string& earlier : names)
            if (earlier == name)
                throw UsageError("--engine '" + Latin1ToUtf8(name) + "' is given twice");
        names.push_back(name);
    }
    std::vector<INDATA> engines;
    // A name that matches no engine ends the command here, before the kind check runs.
    for (const std::string& name : names) engines.push_back(SelectMapEngine(args.Map, name, context));
    // Loco is treated as a flag, so any nonzero value is a locomotive. Each engine is compared
    // with the first: for Loco values 1, 1, 0, the message names the first and the third engine.
    for (const INDATA& engine : engines)
        if ((engine.Loco != 0) != (engines.front().Loco != 0))
            throw UsageError("'" + Latin1ToUtf8(RecordName(engines.front())) + "' and '" +
                             Latin1ToUtf8(RecordName(engine)) +
                             "' do not compare: the speeds of a locomotive are " + locoSpeeds +
                             ", of a stationary engine rev/min");
    return engines;
}

nlohmann::ordered_json CompareJson(const std::vector<TSweepPlan>& plans,
                                   const std::vector<std::vector<TPointResult>>& maps,
                                   const std::vector<std::vector<std::string>>& warnings, TUnitSystem units) {
    nlohmann::ordered_json json;
    json["engines"] = nlohmann::ordered_json::array();
    // The total is summed from each engine's own "faults" member, so it always equals the
    // per-engine counts.
    std::size_t faults = 0;
    for (std::size_t e = 0; e < plans.size(); ++e) {
        json["engines"].push_back(MapJson(plans[e], maps[e], warnings[e], units));
        faults += json["engines"].back()["faults"].get<std::size_t>();
    }
    json["faults"] = faults;
    json["units"] = MapUnitsJson(units);  // the same for every engine
    return json;
}

int Compare(const TCompareArgs& args, TCliContext& context) {
    // The size check covers every engine's points and runs before the points are read or any
    // engine is selected.
    CheckPlanSize(args.Map, MapPointCount(args.Map, args.Engines.size()));
    CheckMapOutputs(args.Map);
    TSweepPlan common;
    ReadMapPoints(args.Map, common);
    if (!args.Map.Plot.empty()) {
        if (args.Engines.size() > kMaxPlottedEngines)
            throw UsageError("--plot tells at most " + std::to_string(kMaxPlottedEngines) +
                             " engines apart by colour");
        // Cut-offs are counted once each, in order of first appearance, with exact equality: 25,
        // 40, 25 needs two line styles.
        std::vector<double> distinct;
        for (const double cutoff : common.CutoffPercent)
            if (std::find(distinct.begin(), distinct.end(), cutoff) == distinct.end())
                distinct.push_back(cutoff);
        if (distinct.size() > kMaxPlottedCutoffs)
            throw UsageError("--plot tells at most " + std::to_string(kMaxPlottedCutoffs) +
                             " cut-offs apart by line style");
    }
    // The plugin before the maps, so that no map is calculated for charts that cannot be drawn.
    const TPlotCompareEntry plotCompare = args.Map.Plot.empty() ? nullptr : LoadCompareChartPlugin();
    const std::vector<INDATA> engines = SelectEngines(args, context);

    const TSweepOptions options = MapSweepOptions(args.Map);
    const TUnitSystem units = args.Map.Units;
    std::vector<TSweepPlan> plans;
    std::vector<std::vector<std::string>> warnings;
    for (const INDATA& engine : engines) {
        // Each plan starts as a copy of the common points. Its engine, stored gear and speeds are
        // then replaced, and the speeds are recalculated from the common list for that engine.
        plans.push_back(common);
        plans.back().Engine = engine;
        plans.back().Gear = StoredGear(args.Map.Dir, engine);
        plans.back().Speeds = CalculatedSpeeds(common.Speeds, engine, units);
        // Kept for the JSON and printed now, before any point is calculated.
        warnings.push_back(InputWarningTexts(InputWarnings(engine, options.SteamTableDir), units));
        for (const std::string& warning : warnings.back())
            context.Err << "warning: " << Latin1ToUtf8(RecordName(engine)) << ": " << warning << '\n';
    }

    // Taken from the common plan and given to each engine's fault count as its total.
    const std::size_t perMap = common.PointCount();
    if (StreamsPoints(args.Map)) {
        TMapStream stream(args.Map, context);
        WriteSweepCsvHeader(stream.Csv(), units);
        // One counter per engine, which StreamMapPoint raises through the reference passed for
        // engine e.
        std::vector<std::size_t> faults(plans.size());
        {
            TProgressBar bar(context.Err);
            std::vector<std::string> prefixes;
            for (const TSweepPlan& plan : plans)
                prefixes.push_back(Latin1ToUtf8(RecordName(plan.Engine)) + ", ");
            StreamCompare(
                plans, options,
                [&](std::size_t e) {
                    // Called as each engine's points begin. When a table is written, it prints a
                    // blank line (except before the first engine), the engine's name and the
                    // column header.
                    if (stream.Table() != nullptr) {
                        *stream.Table()
                            << (e == 0 ? "" : "\n") << Latin1ToUtf8(RecordName(plans[e].Engine)) << '\n';
                        PrintMapTableHeader(*stream.Table(), plans[e].Engine, units);
                    }
                },
                [&](std::size_t e, std::size_t i, TPointResult&& point) {
                    // Called for point i of engine e, with that engine's plan and name prefix.
                    StreamMapPoint(stream, context.Err, bar, plans[e], i, point, units, prefixes[e],
                                   faults[e]);
                },
                std::ref(bar));
        }
        stream.Close();
        for (std::size_t e = 0; e < plans.size(); ++e)
            PrintFaultCount(context.Err, faults[e], perMap, Latin1ToUtf8(RecordName(plans[e].Engine)) + ": ");
        return kExitOk;
    }

    // One engine's map after another, each on every worker: the points of each are those
    // of sweep for that engine.
    std::vector<std::vector<TPointResult>> maps;
    {
        TProgressBar bar(context.Err);
        // maps[e] belongs to plans[e]; every output loop below relies on this pairing by index.
        maps = RunCompare(plans, options, std::ref(bar));
    }

    for (std::size_t e = 0; e < plans.size(); ++e)
        PrintPointWarnings(
            context.Err, plans[e].Engine, maps[e], units,
            [name = Latin1ToUtf8(RecordName(plans[e].Engine))](std::size_t) { return name + ", "; });
    // These writers capture locals by reference, which holds because WriteMapOutputs runs them
    // before Compare returns.
    TMapOutputs outputs;
    outputs.Csv = [&](std::ostream& out) { WriteCompareCsv(out, plans, maps, units); };
    outputs.Json = [&] { return CompareJson(plans, maps, warnings, units); };
    outputs.Table = [&](std::ostream& out) {
        for (std::size_t e = 0; e < plans.size(); ++e) {
            out << (e == 0 ? "" : "\n") << Latin1ToUtf8(RecordName(plans[e].Engine)) << '\n';
            PrintMapTable(out, plans[e].Engine, maps[e], units);
        }
    };
    outputs.Summary = [&](std::ostream& err) {
        for (std::size_t e = 0; e < plans.size(); ++e)
            PrintFaultCount(err, maps[e], Latin1ToUtf8(RecordName(plans[e].Engine)) + ": ");
    };
    // Set only when --plot named a file, since the plugin is loaded only then.
    if (plotCompare != nullptr)
        outputs.Plot = [&] { return plotCompare(plans, maps, args.Map.Plot, units); };
    WriteMapOutputs(args.Map, context, outputs);
    return kExitOk;
}

std::function<int()> SetUpCompare(CLI::App& command, TCliContext& context) {
    // Shared so that the option bindings and the returned closure point at the same arguments
    // after SetUpCompare returns.
    auto args = std::make_shared<TCompareArgs>();
    command.footer(
        std::string(
            "A LIST is as for sweep. The engines must be all locomotives or all stationary engines. The CSV "
            "has\n"
            "the columns of sweep's, one engine's points after another's, each engine's in speed-major "
            "order.\n"
            "Exit codes: 0 the maps ran (faulted points are rows, counted on standard error per engine); 1 "
            "they\n"
            "could not start (engine not found, steam table missing) or a file could not be written; 2 bad\n"
            "arguments (fewer than two engines, one named twice, engines of both kinds).") +
        kPlanFooter);
    // allow_extra_args(false) makes each -e take a single name, so each further engine needs its
    // own -e. TerminalName turns the typed name into Latin-1 before it is stored.
    command
        .add_option("-e,--engine", args->Engines,
                    "An engine to calculate (exact, case-sensitive name); give it once per engine, at least "
                    "twice.")
        ->required()
        ->type_name("NAME")
        ->transform(TerminalName())
        ->allow_extra_args(false);
    TMapOptionTexts texts;
    texts.Speeds = "Speeds: mph (metric: km/h) for locomotives, rev/min for stationary engines.";
    texts.Csv =
        "Write the points of every engine as one CSV (RFC 4180) to FILE, or to standard output with -.";
    texts.Plot =
        "Draw the IHP and steam-rate charts to FILE (.png or .svg), one below the other: each engine in its "
        "own "
        "colour (at most 8), one line style per cut-off (at most 6), titled with the engines compared, the "
        "cover "
        "temperature and the blast coefficient.";
    AddMapOptions(command, context, args->Map, texts);
    // The closure holds context by reference, so the context must outlive the parse and the call.
    return [args, &context] { return Compare(*args, context); };
}

}  // namespace

// The name and line that --help lists, with the function that sets the command up.
const TCommandEntry kCompareCommand{
    "compare",
    "Calculate several engines at the same speeds and cut-offs (their performance maps side by side), "
    "on worker threads; every point as sweep calculates it for that engine.",
    SetUpCompare};
