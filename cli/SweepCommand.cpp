// steamcard-cli sweep: one engine over lists of speeds and cut-offs on worker threads,
// printed as a table for people, as CSV or JSON, and optionally drawn as charts.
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
#include "sweep/Sweep.h"

namespace {

// The command's parsed arguments: the engine name and the shared map options. SetUpSweep's CLI11
// options write into one shared instance, and Sweep reads it once parsing is done.
struct TSweepArgs {
    std::string Engine;
    TMapArgs Map;
};

// Both the size check and the output check run before any point is read or calculated, so bad
// arguments cost no work. After that there are two paths: points streamed as they arrive, or all
// points collected and then written. Both return kExitOk, so points that fault do not change the
// exit code.
int Sweep(const TSweepArgs& args, TCliContext& context) {
    CheckPlanSize(args.Map, MapPointCount(args.Map));
    CheckMapOutputs(args.Map);
    TSweepPlan plan;
    ReadMapPoints(args.Map, plan);
    // The plugin before the map, so that a map is not calculated for charts that cannot be drawn.
    const TPlotMapEntry plotMap = args.Map.Plot.empty() ? nullptr : LoadChartPlugin();
    SelectPlanEngine(args.Map, args.Engine, context, plan);
    const TUnitSystem units = args.Map.Units;

    // The input warnings are printed once, before the sweep starts. The same texts are passed to
    // MapJson further down, so the JSON carries them too.
    const TSweepOptions options = MapSweepOptions(args.Map);
    const std::vector<std::string> warnings =
        InputWarningTexts(InputWarnings(plan.Engine, options.SteamTableDir), units);
    PrintWarnings(context.Err, warnings);

    // This path writes each point as soon as its callback fires, so rows appear while the sweep
    // still runs. The JSON and chart outputs of the other path are not built here.
    if (StreamsPoints(args.Map)) {
        TMapStream stream(args.Map, context);
        WriteSweepCsvHeader(stream.Csv(), units);
        if (stream.Table() != nullptr)
            PrintMapTableHeader(*stream.Table(), plan.Engine, units);
        // The callbacks add to this count through StreamMapPoint. It is reported against
        // plan.PointCount() once the stream is closed.
        std::size_t faults = 0;
        {
            // The inner block ends the bar's life before the stream is closed and the fault count
            // is printed.
            TProgressBar bar(context.Err);
            StreamSweep(
                plan, options,
                [&](std::size_t i, TPointResult&& point) {
                    StreamMapPoint(stream, context.Err, bar, plan, i, point, units, {}, faults);
                },
                std::ref(bar));
        }
        stream.Close();
        PrintFaultCount(context.Err, faults, plan.PointCount());
        return kExitOk;
    }

    // Every result is held in memory until the sweep ends, because the outputs below need all
    // points at once.
    std::vector<TPointResult> points;
    {
        TProgressBar bar(context.Err);
        points = RunSweep(plan, options, std::ref(bar));
    }

    // Figures no engine can deliver stay in the map, each point's warning on the error stream.
    PrintPointWarnings(context.Err, plan.Engine, points, units);
    // Each output is a lambda that captures locals by reference, so none may outlive this call.
    // WriteMapOutputs, given args.Map, decides which of them run.
    TMapOutputs outputs;
    outputs.Csv = [&](std::ostream& out) { WriteSweepCsv(out, plan, points, units); };
    outputs.Json = [&] {
        nlohmann::ordered_json json = MapJson(plan, points, warnings, units);
        // The unit system is added after MapJson builds the rest, so the JSON records the units
        // its numbers are in.
        json["units"] = MapUnitsJson(units);
        return json;
    };
    outputs.Table = [&](std::ostream& out) { PrintMapTable(out, plan.Engine, points, units); };
    outputs.Summary = [&](std::ostream& err) { PrintFaultCount(err, points); };
    // The chart output exists only when the plugin was loaded, which happens only when a plot file
    // was asked for.
    if (plotMap != nullptr)
        outputs.Plot = [&] { return plotMap(plan, points, args.Map.Plot, units); };
    WriteMapOutputs(args.Map, context, outputs);
    return kExitOk;
}

// Returns the command's action as a closure. The shared_ptr keeps the parsed arguments alive until
// it runs, and `context` is captured by reference, so it must outlive the closure.
std::function<int()> SetUpSweep(CLI::App& command, TCliContext& context) {
    auto args = std::make_shared<TSweepArgs>();
    command.footer(
        std::string(
            "A LIST is comma-separated values (20,40,60) or a range from:to:step that includes 'to' "
            "(20:80:10).\n"
            "Points are in speed-major order. Exit codes: 0 the map ran (faulted points are rows, counted "
            "on\n"
            "standard error); 1 it could not start (engine not found, steam table missing) or a file could\n"
            "not be written; 2 bad arguments.") +
        kPlanFooter);
    // The typed name passes through TerminalName() before it is stored in args->Engine.
    command.add_option("-e,--engine", args->Engine, "Engine to calculate (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME")
        ->transform(TerminalName());
    TMapOptionTexts texts;
    texts.Csv = "Write the points as CSV (RFC 4180) to FILE, or to standard output with -.";
    texts.Plot =
        "Draw the IHP and steam-rate charts to FILE (.png or .svg), one below the other, each titled with "
        "the "
        "engine, the cover temperature and the blast coefficient.";
    AddMapOptions(command, context, args->Map, texts);
    return [args, &context] { return Sweep(*args, context); };
}

}  // namespace

// Registers the command under "sweep" with its one-line summary and SetUpSweep.
const TCommandEntry kSweepCommand{
    "sweep",
    "Calculate an engine at every speed with every cut-off (a performance map), on worker threads; "
    "a point that faults is a row of its own.",
    SetUpSweep};
