// steamcard-cli report: one PDF an engineer can hand on: the engine's data, a page per
// operating point, the map and the boiler-limited curve, drawn by the chart plugin and
// written whole or not at all.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/FileAccess.h"
#include "calc/InputChecks.h"
#include "cli/ChartPlugin.h"
#include "cli/Commands.h"
#include "cli/MapCommand.h"
#include "display/NumberFormat.h"
#include "present/Notices.h"
#include "present/ReportRun.h"
#include "steamcard/Version.h"

namespace {

struct TReportArgs {
    std::string Engine;
    std::string Output;
    // Given or not: an empty list given is a bad argument, not a missing part.
    std::optional<std::string> Points;
    std::optional<std::string> Speeds;
    std::optional<std::string> Cutoffs;
    std::string PointsText, SpeedsText, CutoffsText;
    double Steam = 0;
    bool SteamGiven = false;
    double Tcover = 0;
    double Cb = 0.9;
    std::string Paper = "a4";
    std::string Title;
    unsigned Jobs = 0;
    std::string Dir = ".";
    TUnitSystem Units = TUnitSystem::Imperial;
};

// SPEED:CUTOFF,...: the points as given, in the units shown.
std::vector<TOperatingPoint> ParsePoints(const std::string& text, double tcover, double cb) {
    std::vector<TOperatingPoint> points;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos)
            throw UsageError("--points: '" + item + "' is not SPEED:CUTOFF");
        try {
            points.push_back({StrToFloat(item.substr(0, colon), '.'), StrToFloat(item.substr(colon + 1), '.'),
                              tcover, cb});
        } catch (const ConversionError& e) {
            throw UsageError("--points: '" + item + "': " + e.what());
        }
        from = comma + 1;
    }
    return points;
}

void CheckArgs(const TReportArgs& args) {
    if (args.Cutoffs && !args.Speeds)
        throw UsageError("--cutoffs needs --speeds: a map is every speed at every cut-off");
    if (args.SteamGiven && !args.Speeds)
        throw UsageError("--steam needs --speeds: the boiler-limited curve is worked out at each speed");
    if (!args.Points && !args.Speeds)
        throw UsageError("a report needs --points or --speeds: there is nothing to calculate");
    if (args.Speeds && !args.Cutoffs && !args.SteamGiven)
        throw UsageError("--speeds needs --cutoffs for a map, or --steam for the boiler-limited curve");
    if (args.SteamGiven && (!(args.Steam > 0) || !std::isfinite(args.Steam)))
        throw UsageError("--steam: the steam supply must be a number of " +
                         std::string(UnitText("lb/h", TQuantity::SteamFlow, args.Units)) + " greater than 0");
}

int Report(const TReportArgs& args, TCliContext& context) {
    CheckArgs(args);
    TReportInput input;
    input.Units = args.Units;
    input.Paper = PaperFromText(args.Paper);  // checked as it was parsed
    std::vector<TOperatingPoint> points =
        args.Points ? ParsePoints(*args.Points, args.Tcover, args.Cb) : std::vector<TOperatingPoint>{};
    const std::vector<double> speeds = args.Speeds ? ListOf("--speeds", *args.Speeds) : std::vector<double>{};
    const std::vector<double> cutoffs = args.Cutoffs ? ListOf("--cutoffs", *args.Cutoffs) : std::vector<double>{};
    // Before anything is calculated: the file's folder, then the plugin that draws it.
    RequireWritable(args.Output);
    const TReportPdfEntry draw = LoadReportPlugin();

    TMapArgs map;
    map.Dir = args.Dir;
    map.Jobs = args.Jobs;
    map.Units = args.Units;
    TReportPlan plan;
    plan.Engine = SelectMapEngine(map, args.Engine, context);
    // The valve follows the gear stored with the engine, the harmonic law without one.
    plan.Gear = StoredGear(args.Dir, plan.Engine);
    plan.TcoverC = args.Tcover;
    plan.Cb = args.Cb;
    for (TOperatingPoint& point : points)
        point.Speed = GivenToImperial(point.Speed, SpeedQuantity(plan.Engine), args.Units);
    plan.Points = points;
    const std::vector<double> calculated = CalculatedSpeeds(speeds, plan.Engine, args.Units);
    if (args.Cutoffs)
        plan.Map = TSweepPlan{plan.Engine, calculated, cutoffs, args.Tcover, args.Cb, plan.Gear};
    if (args.SteamGiven)
        plan.Envelope = TEnvelopePlan{plan.Engine, GivenToImperial(args.Steam, TQuantity::SteamFlow, args.Units),
                                      calculated, args.Tcover, args.Cb, plan.Gear};

    const TSweepOptions options = MapSweepOptions(map);
    input.Title = args.Title;
    input.Program = "steamcard-cli";
    input.Version = kSteamcardVersion;
    input.Date = ReportDate();
    input.SteamTable = SteamTableText(options);
    CalculateReport(plan, options, input);
    PrintWarnings(context.Err, input.InputWarnings);

    // An operating point asked for that faults is on its page, and said here.
    std::size_t faulted = 0;
    for (const TPointResult& point : input.Points) {
        PrintPointWarning(context.Err, plan.Engine, point, args.Units);
        if (point.Status != TPointStatus::Ok) {
            ++faulted;
            context.Err << "fault: " << PlaceText(plan.Engine, point.Speed, point.CutoffPercent, args.Units) << ": "
                        << Latin1ToUtf8(point.Message) << '\n';
        }
    }
    PrintFaultCount(context.Err, input.Map, "map: ");

    const TReport report = MakeReport(input);
    std::string pdf;
    if (const std::string error = draw(report, pdf); !error.empty())
        throw CommandFailure(error);
    TOutputFile file(args.Output);
    file.Stream().write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    file.Close();
    context.Err << "wrote " << args.Output << ": " << report.Pages.size() << " pages\n";
    return faulted == 0 ? kExitOk : kExitFailed;
}

std::function<int()> SetUpReport(CLI::App& command, TCliContext& context) {
    auto args = std::make_shared<TReportArgs>();
    command.footer(
        "The report is a PDF data sheet: page 1 the engine's fields, its valve events at each cut-off of\n"
        "--points, who made it (program, version, date, steam table, a short hash of the engine's record)\n"
        "and the contents; then a page per operating point (the indicator card, every figure, the\n"
        "warnings, the pressure, flow and film plots); then the map's IHP and steam-rate charts with the\n"
        "boiler-limited curve of --steam, its table, and the faults. Figures are those of 'run' at each\n"
        "point, in --units. The file is written beside itself and renamed when whole: a report that fails\n"
        "leaves no partial file. Exit codes: 0 written; 1 the engine was not found, the file or the steam\n"
        "table failed, or an operating point faulted (the report is still written, with the fault on the\n"
        "point's page); 2 bad arguments.");
    command.add_option("-e,--engine", args->Engine, "Engine to report (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME")
        ->transform(TerminalName());
    command.add_option("-o,--output", args->Output, "Write the report to FILE (PDF).")
        ->required()
        ->type_name("FILE");
    CLI::Option* points = command.add_option("--points", args->PointsText, "Operating points, each a page: SPEED:CUTOFF,... (30:25,45:15).")
        ->type_name("LIST");
    CLI::Option* speeds = command.add_option("--speeds", args->SpeedsText,
                       "Speeds of the map and the curve: mph (metric: km/h) for a locomotive, rev/min for a "
                       "stationary engine.")
        ->type_name("LIST");
    CLI::Option* cutoffs = command.add_option("--cutoffs", args->CutoffsText, "Cut-offs of the map in percent of the stroke.")
        ->type_name("LIST");
    const CLI::Option* steam =
        AddRealOption(command, "--steam", args->Steam,
                      "Steam supply of the boiler, lb/h (metric: kg/h): the boiler-limited curve and its table.");
    AddRealOption(command, "-t,--tcover", args->Tcover, "Cylinder cover temperature, deg C.")->required();
    AddRealOption(command, "--cb", args->Cb, "Blast-pipe discharge coefficient (default 0.9).");
    command.add_option("--paper", args->Paper, "Paper size: a4 (default) or letter.")
        ->type_name("a4|letter")
        ->check(CLI::Validator(
            [](std::string& text) {
                try {
                    PaperFromText(text);
                    return std::string();
                } catch (const ConversionError& e) {
                    return std::string(e.what());
                }
            },
            ""));
    command.add_option("--title", args->Title, "Title in the header of every page (default: Engine report).")
        ->type_name("TEXT");
    AddJobsOption(command, args->Jobs);
    AddDirOption(command, args->Dir);
    AddUnitsOption(command, args->Units);
    return [args, points, speeds, cutoffs, steam, &context] {
        const auto given = [](const CLI::Option* option, const std::string& text) {
            return option->count() != 0 ? std::optional<std::string>(text) : std::nullopt;
        };
        args->Points = given(points, args->PointsText);
        args->Speeds = given(speeds, args->SpeedsText);
        args->Cutoffs = given(cutoffs, args->CutoffsText);
        args->SteamGiven = steam->count() != 0;
        return Report(*args, context);
    };
}

}  // namespace

const TCommandEntry kReportCommand{
    "report",
    "Write an engine report as PDF: the engine's data, its operating points with their cards and "
    "figures, the map and the boiler-limited curve.",
    SetUpReport};
