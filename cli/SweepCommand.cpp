// steamcard-cli sweep: one engine over lists of speeds and cut-offs on worker threads,
// printed as a table for people, as CSV or JSON, and optionally drawn as charts.
#include <memory>
#include <string>
#include <vector>

#include "calc/InputChecks.h"
#include "cli/ChartPlugin.h"
#include "cli/Commands.h"
#include "cli/MapOutput.h"
#include "sweep/Sweep.h"
#include "sweep/SweepCsv.h"

namespace fs = std::filesystem;

namespace {

struct TSweepArgs {
    std::string Engine;
    std::string Speeds;
    std::string Cutoffs;
    double Tcover = 0;
    double Cb = 0.9;
    unsigned Jobs = 0;
    std::string Csv;
    std::string Plot;
    std::string Dir = ".";
    bool Json = false;
};

int Sweep(const TSweepArgs& args, TCliContext& context) {
    if (args.Json && args.Csv == "-")
        throw UsageError("--json and --csv - would both write to standard output");
    TSweepPlan plan;
    plan.Speeds = ListOf("--speeds", args.Speeds);
    plan.CutoffPercent = ListOf("--cutoffs", args.Cutoffs);
    plan.TcoverC = args.Tcover;
    plan.Cb = args.Cb;
    // The plugin before the map, so that a map is not calculated for charts that cannot be drawn.
    const TPlotMapEntry plotMap = args.Plot.empty() ? nullptr : LoadChartPlugin();
    const fs::path dir = args.Dir;
    TStreamMessages messages(context.Err);
    // The name as the engine selector hands it on: at most 29 characters.
    plan.Engine = SelectEngine(dir, args.Engine.substr(0, kMaxNameLength), messages);

    TSweepOptions options;
    options.Threads = args.Jobs;
    options.SteamTableDir = dir;
    const std::vector<std::string> warnings = InputWarnings(plan.Engine, dir);
    for (const std::string& warning : warnings) context.Err << "warning: " << warning << '\n';

    std::vector<TPointResult> points;
    {
        TProgressBar bar(context.Err);
        points = RunSweep(plan, options, [&bar](std::size_t done, std::size_t total) { bar(done, total); });
    }

    std::size_t faults = 0;
    for (const TPointResult& point : points) faults += point.Status != TPointStatus::Ok;
    // Figures no engine can deliver stay in the map, each point's warning on the error stream.
    PrintPointWarnings(context.Err, plan.Engine, points);
    if (args.Csv == "-")
        WriteSweepCsv(context.Out, plan, points);
    else if (!args.Csv.empty())
        WriteFile(args.Csv, [&](std::ostream& file) { WriteSweepCsv(file, plan, points); });
    if (args.Json)
        PrintJson(context.Out, MapJson(plan, points, warnings));
    else if (args.Csv != "-")
        PrintMapTable(context.Out, plan.Engine, points);
    if (faults != 0)
        context.Err << faults << " of " << points.size() << " points faulted\n";

    if (plotMap != nullptr) {
        const std::string error = plotMap(plan, points, args.Plot);
        if (!error.empty())
            throw CommandFailure(error);
    }
    return kExitOk;
}

}  // namespace

TCommand AddSweepCommand(CLI::App& app, TCliContext& context) {
    auto args = std::make_shared<TSweepArgs>();
    CLI::App* command = app.add_subcommand(
        "sweep",
        "Calculate an engine at every speed with every cut-off (a performance map), on worker threads; "
        "a point that faults is a row of its own.");
    command->footer(
        "A LIST is comma-separated values (20,40,60) or a range from:to:step that includes 'to' (20:80:10).\n"
        "Points are in speed-major order. Exit codes: 0 the map ran (faulted points are rows, counted on\n"
        "standard error); 1 it could not start (engine not found, steam table missing) or a file could\n"
        "not be written; 2 bad arguments.");
    command->add_option("-e,--engine", args->Engine, "Engine to calculate (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME");
    command
        ->add_option("-s,--speeds", args->Speeds,
                     "Speeds: mph for a locomotive, rev/min for a stationary engine.")
        ->required()
        ->type_name("LIST");
    command->add_option("-c,--cutoffs", args->Cutoffs, "Cut-offs in percent of the stroke.")
        ->required()
        ->type_name("LIST");
    AddRealOption(*command, "-t,--tcover", args->Tcover, "Cylinder cover temperature, deg C.")->required();
    AddRealOption(*command, "--cb", args->Cb, "Blast-pipe discharge coefficient (default 0.9).");
    command->add_option("-j,--jobs", args->Jobs, "Worker threads (default: one per hardware thread).")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    command
        ->add_option("--csv", args->Csv,
                     "Write the points as CSV (RFC 4180) to FILE, or to standard output with -.")
        ->type_name("FILE|-");
    AddJsonFlag(*command, context, args->Json);
    command
        ->add_option("--plot", args->Plot,
                     "Draw the IHP and steam-rate charts to FILE (.png or .svg), one below the other, each "
                     "titled with the engine, the cover temperature and the blast coefficient.")
        ->type_name("FILE")
        ->check(CLI::Validator(ChartName, ""));
    AddDirOption(*command, args->Dir);
    return {command, [args, &context] { return Sweep(*args, context); }};
}
