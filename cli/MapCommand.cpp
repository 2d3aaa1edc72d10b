// The options, settings and outputs the map commands share.
#include "cli/MapCommand.h"

#include <limits>

#include "base/Errors.h"
#include "base/FileAccess.h"
#include "present/SweepCsv.h"
#include "sweep/ValueList.h"

void AddMapOptions(CLI::App& command, TCliContext& context, TMapArgs& args, const TMapOptionTexts& texts) {
    // -s and -c name one speed and one cut-off (run, events); a map's lists are spelt out.
    AddOldSpelling(command, "-s",
                   command.add_option("--speeds", args.Speeds, texts.Speeds)->required()->type_name("LIST"),
                   context.Err);
    if (texts.Cutoffs)
        AddOldSpelling(command, "-c",
                       command.add_option("--cutoffs", args.Cutoffs, "Cut-offs in percent of the stroke.")
                           ->required()
                           ->type_name("LIST"),
                       context.Err);
    AddRealOption(command, "-t,--tcover", args.Tcover, "Cylinder cover temperature, deg C.")->required();
    AddRealOption(command, "--cb", args.Cb, "Blast-pipe discharge coefficient (default 0.9).");
    AddJobsOption(command, args.Jobs);
    AddCountOption(command, "--max-points", args.MaxPoints, 1, std::numeric_limits<std::size_t>::max(),
                   "The most points the plan may have (default " + std::to_string(kDefaultMaxPoints) + ").");
    command.add_option("--csv", args.Csv, texts.Csv)->type_name("FILE|-");
    AddJsonFlag(command, context, args.Json);
    command.add_option("--plot", args.Plot, texts.Plot)
        ->type_name("FILE")
        ->check(CLI::Validator(ChartName, ""));
    AddDirOption(command, args.Dir);
    AddUnitsOption(command, args.Units);
}

void CheckMapOutputs(const TMapArgs& args) {
    if (args.Json && args.Csv == "-")
        throw UsageError("--json and --csv - would both write to standard output");
    // Before anything is calculated: a map of hours must not be lost to a missing folder.
    for (const std::string* file : {&args.Csv, &args.Plot})
        if (!file->empty() && *file != "-")
            RequireWritable(*file);
}

std::size_t ListCount(const std::string& option, const std::string& text) {
    try {
        return ValueListCount(text, '.');
    } catch (const ConversionError& e) {
        throw UsageError(option + ": " + e.what());
    }
}

std::size_t MapPointCount(const TMapArgs& args, std::size_t more) {
    const std::size_t speeds = ListCount("--speeds", args.Speeds);
    const std::size_t cutoffs = args.Cutoffs.empty() ? 1 : ListCount("--cutoffs", args.Cutoffs);
    return PlanPoints({more, speeds, cutoffs});
}

bool StreamsPoints(const TMapArgs& args) {
    return !args.Csv.empty() && !args.Json && args.Plot.empty();
}

namespace {

// About what the JSON of one point holds while the JSON of the whole plan is made and
// printed: some 70 members and their text, measured at about 6 KB a point, with a margin.
constexpr std::size_t kJsonPointBytes = 8000;

}  // namespace

void CheckPlanSize(const TMapArgs& args, std::size_t points) {
    const std::string count = std::to_string(points);
    if (points > args.MaxPoints)
        throw UsageError("the plan has " + count + " points, more than " + std::to_string(args.MaxPoints) +
                         "; give --max-points " + count + " to calculate them all");
    if (StreamsPoints(args))
        return;
    const std::size_t bytesPerPoint = KeptPointBytes(false) + (args.Json ? kJsonPointBytes : 0);
    if (const std::string problem = PlanMemoryProblem(points, bytesPerPoint, AvailableMemory());
        !problem.empty())
        throw UsageError(problem + "; --csv without --json or --plot writes the points as they finish");
}

INDATA SelectMapEngine(const TMapArgs& args, const std::string& name, TCliContext& context) {
    TStreamMessages messages(context.Err);
    return SelectEngine(args.Dir, name.substr(0, kMaxNameLength), messages);
}

TSweepOptions MapSweepOptions(const TMapArgs& args) {
    TSweepOptions options;
    options.Threads = args.Jobs;
    options.SteamTableDir = args.Dir;
    options.Units = args.Units;
    return options;
}

void PrintWarnings(std::ostream& err, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) err << "warning: " << warning << '\n';
}

TMapStream::TMapStream(const TMapArgs& args, TCliContext& context) : m_out(context.Out) {
    if (args.Csv != "-")
        m_file.emplace(args.Csv);
}

void TMapStream::Close() {
    if (m_file)
        m_file->Close();
}

void StreamMapPoint(TMapStream& stream, std::ostream& err, TProgressBar& bar, const TSweepPlan& plan,
                    std::size_t index, const TPointResult& point, TUnitSystem units,
                    const std::string& prefix, std::size_t& faults) {
    if (!point.Warnings.empty())
        bar.Clear();
    PrintPointWarning(err, plan.Engine, point, units, prefix);
    if (point.Status != TPointStatus::Cancelled)
        WriteSweepCsvRow(stream.Csv(), plan, point, units);
    if (stream.Table() != nullptr)
        PrintMapTableRow(*stream.Table(), plan.Engine, index, point, units);
    faults += point.Status != TPointStatus::Ok;
}

void WriteMapOutputs(const TMapArgs& args, TCliContext& context, const TMapOutputs& outputs) {
    if (args.Csv == "-")
        outputs.Csv(context.Out);
    else if (!args.Csv.empty())
        WriteFile(args.Csv, outputs.Csv);
    if (args.Json)
        PrintJson(context.Out, outputs.Json());
    else if (args.Csv != "-")
        outputs.Table(context.Out);
    if (outputs.Summary)
        outputs.Summary(context.Err);
    if (outputs.Plot)
        if (const std::string error = outputs.Plot(); !error.empty())
            throw CommandFailure(error);
}
