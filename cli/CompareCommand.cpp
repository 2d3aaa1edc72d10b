// steamcard-cli compare: the performance maps of several engines over the same speeds and
// cut-offs, each engine's points calculated exactly as sweep calculates them, printed as
// tables, as one CSV or one JSON, and optionally drawn with an engine per colour.
#include <algorithm>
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

struct TCompareArgs {
    std::vector<std::string> Engines;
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

// The engines as the selector hands their names on (at most 29 characters): at least two,
// none twice, all of one kind, since a locomotive's speeds are mph and a stationary
// engine's rev/min.
std::vector<INDATA> SelectEngines(const TCompareArgs& args, TCliContext& context) {
    if (args.Engines.size() < 2)
        throw UsageError("compare needs at least two engines (--engine A --engine B)");
    std::vector<std::string> names;
    for (const std::string& engine : args.Engines) {
        const std::string name = engine.substr(0, kMaxNameLength);
        for (const std::string& earlier : names)
            if (earlier == name)
                throw UsageError("--engine '" + name + "' is given twice");
        names.push_back(name);
    }
    TStreamMessages messages(context.Err);
    std::vector<INDATA> engines;
    for (const std::string& name : names) engines.push_back(SelectEngine(args.Dir, name, messages));
    for (const INDATA& engine : engines)
        if ((engine.Loco != 0) != (engines.front().Loco != 0))
            throw UsageError(
                "'" + Latin1ToUtf8(RecordName(engines.front())) + "' and '" +
                Latin1ToUtf8(RecordName(engine)) +
                "' do not compare: the speeds of a locomotive are mph, of a stationary engine rev/min");
    return engines;
}

nlohmann::ordered_json CompareJson(const std::vector<TSweepPlan>& plans,
                                   const std::vector<std::vector<TPointResult>>& maps,
                                   const std::vector<std::vector<std::string>>& warnings) {
    nlohmann::ordered_json json;
    json["engines"] = nlohmann::ordered_json::array();
    std::size_t faults = 0;
    for (std::size_t e = 0; e < plans.size(); ++e) {
        json["engines"].push_back(MapJson(plans[e], maps[e], warnings[e]));
        faults += json["engines"].back()["faults"].get<std::size_t>();
    }
    json["faults"] = faults;
    return json;
}

void WriteCompareCsv(std::ostream& out, const std::vector<TSweepPlan>& plans,
                     const std::vector<std::vector<TPointResult>>& maps) {
    WriteSweepCsvHeader(out);
    for (std::size_t e = 0; e < plans.size(); ++e) WriteSweepCsvRows(out, plans[e], maps[e]);
}

int Compare(const TCompareArgs& args, TCliContext& context) {
    if (args.Json && args.Csv == "-")
        throw UsageError("--json and --csv - would both write to standard output");
    TSweepPlan common;
    common.Speeds = ListOf("--speeds", args.Speeds);
    common.CutoffPercent = ListOf("--cutoffs", args.Cutoffs);
    common.TcoverC = args.Tcover;
    common.Cb = args.Cb;
    if (!args.Plot.empty()) {
        if (args.Engines.size() > kMaxPlottedEngines)
            throw UsageError("--plot tells at most " + std::to_string(kMaxPlottedEngines) +
                             " engines apart by colour");
        std::vector<double> distinct;
        for (const double cutoff : common.CutoffPercent)
            if (std::find(distinct.begin(), distinct.end(), cutoff) == distinct.end())
                distinct.push_back(cutoff);
        if (distinct.size() > kMaxPlottedCutoffs)
            throw UsageError("--plot tells at most " + std::to_string(kMaxPlottedCutoffs) +
                             " cut-offs apart by line style");
    }
    // The plugin before the maps, so that no map is calculated for charts that cannot be drawn.
    const TPlotCompareEntry plotCompare = args.Plot.empty() ? nullptr : LoadCompareChartPlugin();
    const std::vector<INDATA> engines = SelectEngines(args, context);

    TSweepOptions options;
    options.Threads = args.Jobs;
    options.SteamTableDir = args.Dir;
    std::vector<TSweepPlan> plans;
    std::vector<std::vector<std::string>> warnings;
    for (const INDATA& engine : engines) {
        plans.push_back(common);
        plans.back().Engine = engine;
        warnings.push_back(InputWarnings(engine, fs::path(args.Dir)));
        for (const std::string& warning : warnings.back())
            context.Err << "warning: " << Latin1ToUtf8(RecordName(engine)) << ": " << warning << '\n';
    }

    // One engine's map after another, each on every worker: the points of each are those
    // of sweep for that engine.
    std::vector<std::vector<TPointResult>> maps;
    {
        TProgressBar bar(context.Err);
        const std::size_t perMap = common.PointCount();
        const std::size_t total = perMap * plans.size();
        for (const TSweepPlan& plan : plans) {
            const std::size_t before = perMap * maps.size();
            maps.push_back(RunSweep(plan, options, [&bar, before, total](std::size_t done, std::size_t) {
                bar(before + done, total);
            }));
        }
    }

    for (std::size_t e = 0; e < plans.size(); ++e)
        PrintPointWarnings(
            context.Err, plans[e].Engine, maps[e],
            [name = Latin1ToUtf8(RecordName(plans[e].Engine))](std::size_t) { return name + ", "; });
    if (args.Csv == "-")
        WriteCompareCsv(context.Out, plans, maps);
    else if (!args.Csv.empty())
        WriteFile(args.Csv, [&](std::ostream& file) { WriteCompareCsv(file, plans, maps); });
    if (args.Json) {
        PrintJson(context.Out, CompareJson(plans, maps, warnings));
    } else if (args.Csv != "-") {
        for (std::size_t e = 0; e < plans.size(); ++e) {
            context.Out << (e == 0 ? "" : "\n") << Latin1ToUtf8(RecordName(plans[e].Engine)) << '\n';
            PrintMapTable(context.Out, plans[e].Engine, maps[e]);
        }
    }
    for (std::size_t e = 0; e < plans.size(); ++e) {
        std::size_t faults = 0;
        for (const TPointResult& point : maps[e]) faults += point.Status != TPointStatus::Ok;
        if (faults != 0)
            context.Err << Latin1ToUtf8(RecordName(plans[e].Engine)) << ": " << faults << " of "
                        << maps[e].size() << " points faulted\n";
    }

    if (plotCompare != nullptr) {
        const std::string error = plotCompare(plans, maps, args.Plot);
        if (!error.empty())
            throw CommandFailure(error);
    }
    return kExitOk;
}

}  // namespace

TCommand AddCompareCommand(CLI::App& app, TCliContext& context) {
    auto args = std::make_shared<TCompareArgs>();
    CLI::App* command = app.add_subcommand(
        "compare",
        "Calculate several engines at the same speeds and cut-offs (their performance maps side by side), "
        "on worker threads; every point as sweep calculates it for that engine.");
    command->footer(
        "A LIST is as for sweep. The engines must be all locomotives or all stationary engines. The CSV has\n"
        "the columns of sweep's, one engine's points after another's, each engine's in speed-major order.\n"
        "Exit codes: 0 the maps ran (faulted points are rows, counted on standard error per engine); 1 they\n"
        "could not start (engine not found, steam table missing) or a file could not be written; 2 bad\n"
        "arguments (fewer than two engines, one named twice, engines of both kinds).");
    command
        ->add_option("-e,--engine", args->Engines,
                     "An engine to calculate (exact, case-sensitive name); give it once per engine, at least "
                     "twice.")
        ->required()
        ->type_name("NAME")
        ->allow_extra_args(false);
    command
        ->add_option("-s,--speeds", args->Speeds,
                     "Speeds: mph for locomotives, rev/min for stationary engines.")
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
                     "Write the points of every engine as one CSV (RFC 4180) to FILE, or to standard output "
                     "with -.")
        ->type_name("FILE|-");
    AddJsonFlag(*command, context, args->Json);
    command
        ->add_option("--plot", args->Plot,
                     "Draw the IHP and steam-rate charts to FILE (.png or .svg), one below the other: each "
                     "engine in its own colour (at most 8), one line style per cut-off (at most 6), titled "
                     "with the engines compared, the cover temperature and the blast coefficient.")
        ->type_name("FILE")
        ->check(CLI::Validator(ChartName, ""));
    AddDirOption(*command, args->Dir);
    return {command, [args, &context] { return Compare(*args, context); }};
}
