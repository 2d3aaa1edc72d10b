// steamcard-cli sweep: one engine over lists of speeds and cut-offs on worker threads,
// printed as a table for people, as CSV or JSON, and optionally drawn as charts.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "calc/InputChecks.h"
#include "calc/ResultFields.h"
#include "cli/ChartPlugin.h"
#include "cli/Commands.h"
#include "display/NumberFormat.h"
#include "sweep/Sweep.h"
#include "sweep/SweepCsv.h"
#include "sweep/ValueList.h"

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

// A LIST as a bad argument when it does not read.
std::vector<double> ListOf(const std::string& option, const std::string& text) {
    try {
        return ParseValueList(text, '.');
    } catch (const ConversionError& e) {
        throw UsageError(option + ": " + e.what());
    }
}

// "[#####.....]  120/400" redrawn in place on a terminal's standard error.
class TProgressBar {
  public:
    explicit TProgressBar(std::ostream& err)
        : m_err(err), m_shown(&err == &std::cerr && isatty(STDERR_FILENO)) {}
    ~TProgressBar() {
        if (m_shown && m_drawn)
            m_err << '\n' << std::flush;
    }
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    void operator()(std::size_t done, std::size_t total) {
        if (!m_shown || total == 0)
            return;
        constexpr std::size_t kWidth = 40;
        const std::size_t filled = done * kWidth / total;
        m_err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done << '/'
              << total << std::flush;
        m_drawn = true;
    }

  private:
    std::ostream& m_err;
    bool m_shown;
    bool m_drawn = false;
};

std::string Cell(double value) {
    return std::isfinite(value) ? FormatReadable(value) : std::string("-");
}

// A cell of the table, left-aligned in its column; a text that fills the column has a
// blank after it, so that it does not run into the next (a cut-off of 0.000000001 %).
std::string Column(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text + ' ';
}

// One line per point: the map's figures in the display's number format, or the fault.
void PrintTable(std::ostream& out, const TSweepPlan& plan, const std::vector<TPointResult>& points) {
    const std::string unit = SpeedUnit(plan.Engine);
    const bool loco = plan.Engine.Loco != 0;
    out << std::left << std::setw(10) << ("speed " + unit) << std::setw(10) << "cut-off %" << std::setw(10)
        << "IHP" << std::setw(14) << "lb/IHP-hour" << std::setw(12) << "efficiency" << std::setw(10)
        << "MEP psi";
    if (loco)
        out << std::setw(10) << "TE lb";
    out << std::setw(12) << "blast psig"
        << "passes\n";
    for (const TPointResult& point : points) {
        out << Column(FormatPlain(point.Speed), 10) << Column(FormatPlain(point.CutoffPercent), 10);
        if (point.Status != TPointStatus::Ok) {
            out << "fault: " << Latin1ToUtf8(point.Message) << '\n';
            continue;
        }
        out << Column(Cell(PointValue(point, "Ihp")), 10) << Column(Cell(PointValue(point, "SteamRate")), 14)
            << Column(Cell(PointValue(point, "Effy")), 12) << Column(Cell(PointValue(point, "Mep")), 10);
        if (loco)
            out << Column(Cell(PointValue(point, "Teff")), 10);
        out << Column(Cell(PointValue(point, "Bpress")), 12) << point.Passes << '\n';
    }
}

nlohmann::ordered_json JsonNumber(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json SweepJson(const TSweepPlan& plan, const std::vector<TPointResult>& points,
                                 const std::vector<std::string>& warnings) {
    nlohmann::ordered_json json;
    json["engine"] = Latin1ToUtf8(RecordName(plan.Engine));
    json["speed_unit"] = SpeedUnit(plan.Engine);
    json["tcover_degc"] = plan.TcoverC;
    json["cb"] = plan.Cb;
    json["warnings"] = nlohmann::ordered_json::array();
    for (const std::string& warning : warnings) json["warnings"].push_back(MessageToUtf8(warning));
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::size_t faults = 0;
    for (const TPointResult& point : points) {
        const bool ok = point.Status == TPointStatus::Ok;
        faults += !ok;
        nlohmann::ordered_json row;
        row["speed"] = point.Speed;
        row["cutoff_percent"] = point.CutoffPercent;
        row["status"] = ok ? "ok" : "fault";
        row["message"] = MessageToUtf8(ok ? std::string() : point.Message);
        row["passes"] = point.Passes;
        row["warnings"] = nlohmann::ordered_json::array();
        for (const std::string& warning : point.Warnings) row["warnings"].push_back(MessageToUtf8(warning));
        nlohmann::ordered_json results = nullptr;
        if (ok) {
            results = nlohmann::ordered_json::object();
            for (const TResultField& field : ResultFields()) {
                const double value = PointValue(point, field.Key);
                if (field.Kind == TFieldKind::Count)
                    results[std::string(field.Name)] = static_cast<long long>(value);
                else
                    results[std::string(field.Name)] = JsonNumber(value);
            }
        }
        row["results"] = results;
        for (const std::string_view key : kMapDerivedKeys)
            row[std::string(FindResultField(key)->Name)] = ok ? JsonNumber(PointValue(point, key)) : nullptr;
        rows.push_back(row);
    }
    json["faults"] = faults;
    json["points"] = rows;
    return json;
}

void WriteCsvFile(const std::string& name, const TSweepPlan& plan, const std::vector<TPointResult>& points) {
    std::ofstream file(name, std::ios::binary);
    WriteSweepCsv(file, plan, points);
    file.close();
    if (!file)
        throw CommandFailure("Failed to write '" + name + "'");
}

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
    for (const TPointResult& point : points)
        for (const std::string& warning : point.Warnings)
            context.Err << "warning: " << FormatSlot(point.Speed) << ' ' << SpeedUnit(plan.Engine)
                        << ", cut-off " << FormatSlot(point.CutoffPercent) << " %: " << warning << '\n';
    if (args.Csv == "-")
        WriteSweepCsv(context.Out, plan, points);
    else if (!args.Csv.empty())
        WriteCsvFile(args.Csv, plan, points);
    if (args.Json)
        PrintJson(context.Out, SweepJson(plan, points, warnings));
    else if (args.Csv != "-")
        PrintTable(context.Out, plan, points);
    if (faults != 0)
        context.Err << faults << " of " << points.size() << " points faulted\n";

    if (plotMap != nullptr) {
        const std::string error = plotMap(plan, points, args.Plot);
        if (!error.empty())
            throw CommandFailure(error);
    }
    return kExitOk;
}

// --plot names a .png or .svg file.
std::string ChartName(std::string& name) {
    std::string extension = fs::path(name).extension().string();
    for (char& ch : extension)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    if (extension == ".png" || extension == ".svg")
        return {};
    return "'" + name + "' is not a .png or .svg file name";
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
