// steamcard-cli envelope: the boiler-limited curve of one engine, the cut-off at which it
// uses a given steam supply at each speed, printed as a table for people, as CSV or JSON.
#include <cmath>
#include <iomanip>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Units.h"
#include "calc/InputChecks.h"
#include "cli/ChartPlugin.h"
#include "cli/Commands.h"
#include "cli/MapCommand.h"
#include "display/NumberFormat.h"
#include "present/EnvelopeCsv.h"
#include "present/EnvelopeJson.h"
#include "present/Figures.h"
#include "present/InputTexts.h"
#include "present/ShownPoint.h"
#include "sweep/Envelope.h"

namespace {

struct TEnvelopeArgs {
    std::string Engine;
    double Steam = 0;
    TMapArgs Map;
};

// One line per speed: the cut-off found and the figures there, or why there is none.
void PrintTable(std::ostream& out, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                TUnitSystem units) {
    const bool loco = plan.Engine.Loco != 0;
    const bool metric = units == TUnitSystem::Metric;
    const std::size_t speedWidth = SpeedWidth(plan.Engine, units);
    out << std::left << std::setw(static_cast<int>(speedWidth)) << SpeedHeading(plan.Engine, units)
        << std::setw(10) << "cut-off %" << std::setw(10) << (metric ? "IP kW" : "IHP") << std::setw(14)
        << (metric ? "kg/kWh" : "lb/IHP-hour");
    if (loco)
        out << std::setw(10) << (metric ? "TE kN" : "TE lb");
    out << std::setw(12) << (metric ? "steam kg/h" : "steam lb/h") << "points\n";
    for (const TEnvelopeRow& row : rows) {
        out << Column(FormatPlain(ShownSpeed(row.Speed, plan.Engine, units)), speedWidth);
        if (row.Status != TEnvelopeStatus::Found) {
            out << (row.Status == TEnvelopeStatus::Fault ? "fault: " : "") << Latin1ToUtf8(row.Message)
                << '\n';
            continue;
        }
        const TPointResult& point = row.Point;
        const auto figure = [&point, units](TFigure shown) { return PointFigure(point, shown, units); };
        out << Column(FormatReadable(point.CutoffPercent), 10) << Column(Cell(figure(TFigure::Ihp)), 10)
            << Column(Cell(figure(TFigure::SteamRate)), 14);
        if (loco)
            out << Column(Cell(figure(TFigure::Teff)), 10);
        out << Column(Cell(figure(TFigure::Stcons)), 12) << row.Calculations << '\n';
    }
}

int Envelope(const TEnvelopeArgs& args, TCliContext& context) {
    CheckPlanSize(args.Map, MapPointCount(args.Map));
    CheckMapOutputs(args.Map);
    const TUnitSystem units = args.Map.Units;
    if (!(args.Steam > 0) || !std::isfinite(args.Steam))
        throw UsageError("--steam: the steam supply must be a number of " +
                         std::string(UnitText("lb/h", TQuantity::SteamFlow, units)) + " greater than 0");
    TEnvelopePlan plan;
    plan.SteamLbPerH = GivenToImperial(args.Steam, TQuantity::SteamFlow, units);
    ReadMapPoints(args.Map, plan);
    // The plugin before the curve, so that it is not calculated for charts that cannot be drawn.
    const TPlotEnvelopeEntry plot = args.Map.Plot.empty() ? nullptr : LoadEnvelopeChartPlugin();
    SelectPlanEngine(args.Map, args.Engine, context, plan);

    const TSweepOptions options = MapSweepOptions(args.Map);
    const std::vector<std::string> warnings =
        InputWarningTexts(InputWarnings(plan.Engine, options.SteamTableDir), units);
    PrintWarnings(context.Err, warnings);

    const std::vector<TEnvelopeRow> rows = RunEnvelope(plan, options);

    // A speed whose search faults (a speed of 0, which no engine runs at, among them) is
    // counted as a fault, not among the speeds the supply cannot be matched at.
    std::size_t missing = 0, faults = 0;
    for (const TEnvelopeRow& row : rows) {
        faults += row.Status == TEnvelopeStatus::Fault;
        missing += row.Status != TEnvelopeStatus::Found && row.Status != TEnvelopeStatus::Fault;
        // The cut-off found as the table prints it.
        if (row.Status == TEnvelopeStatus::Found)
            for (const std::string& warning : row.Point.Warnings)
                context.Err << "warning: " << FormatSlot(ShownSpeed(row.Speed, plan.Engine, units)) << ' '
                            << SpeedUnit(plan.Engine, units) << ", cut-off "
                            << FormatReadable(row.Point.CutoffPercent) << " %: " << warning << '\n';
    }
    TMapOutputs outputs;
    outputs.Csv = [&](std::ostream& out) { WriteEnvelopeCsv(out, plan, rows, units); };
    outputs.Json = [&] { return EnvelopeJson(plan, rows, warnings, units); };
    outputs.Table = [&](std::ostream& out) { PrintTable(out, plan, rows, units); };
    outputs.Summary = [&](std::ostream& err) {
        if (missing != 0)
            err << missing << " of " << rows.size() << " speeds have no cut-off that uses the supply\n";
        if (faults != 0)
            err << faults << " of " << rows.size() << " speeds faulted\n";
    };
    if (plot != nullptr)
        outputs.Plot = [&] { return plot(plan, rows, args.Map.Plot, units); };
    WriteMapOutputs(args.Map, context, outputs);
    return kExitOk;
}

std::function<int()> SetUpEnvelope(CLI::App& command, TCliContext& context) {
    auto args = std::make_shared<TEnvelopeArgs>();
    command.footer(
        std::string(
            "The cut-off is searched between the valve gear's shortest cut-off (at least 1 %) and 85 %. A speed\n"
            "where even the shortest cut-off uses more steam, or the longest less, is a row saying so; a speed\n"
            "whose search faults is a row with the fault's message. A LIST is comma-separated values (20,40,60)\n"
            "or a range from:to:step that includes 'to' (20:80:10); a speed of 0 is a fault row. Exit codes: 0\n"
            "the curve ran (speeds without a cut-off and speeds that faulted are rows, each counted on standard\n"
            "error); 1 it could not start (engine not found, steam table missing) or a file could not be\n"
            "written; 2 bad arguments.") +
        kPlanFooter);
    command.add_option("-e,--engine", args->Engine, "Engine to calculate (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME")
        ->transform(TerminalName());
    AddRealOption(command, "--steam", args->Steam, "Steam supply of the boiler, lb/h (metric: kg/h).")
        ->required();
    TMapOptionTexts texts;
    texts.Cutoffs = false;
    texts.Csv = "Write the curve as CSV (RFC 4180) to FILE, or to standard output with -.";
    texts.Plot =
        "Draw the curve to FILE (.png or .svg): IHP above the cut-off found, both against speed, titled with "
        "the "
        "supply, the engine, the cover temperature and the blast coefficient.";
    AddMapOptions(command, context, args->Map, texts);
    return [args, &context] { return Envelope(*args, context); };
}

}  // namespace

const TCommandEntry kEnvelopeCommand{
    "envelope",
    "The boiler-limited curve: at each speed, the cut-off at which the engine uses a given steam supply "
    "(to within 0.1 %), and its power, steam rate and tractive effort there, on worker threads.",
    SetUpEnvelope};
