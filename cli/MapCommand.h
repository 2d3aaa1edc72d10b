// The command-line plumbing the map commands (sweep, compare, study, envelope) share: the
// options each takes after its own, the plan and worker settings read from them, and the
// writing of the table, --csv, --json and --plot.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "cli/Common.h"
#include "cli/MapOutput.h"
#include "sweep/PlanSize.h"
#include "sweep/Sweep.h"

// What the options of AddMapOptions hold once parsed.
struct TMapArgs {
    std::string Speeds;
    std::string Cutoffs;  // a command without -c leaves it empty
    double Tcover = 0;
    double Cb = 0.9;
    unsigned Jobs = 0;
    std::size_t MaxPoints = kDefaultMaxPoints;
    std::string Csv;
    std::string Plot;
    std::string Dir = ".";
    bool Json = false;
    TUnitSystem Units = TUnitSystem::Imperial;
};

// The help texts that differ from one map command to another.
struct TMapOptionTexts {
    std::string Speeds = "Speeds: mph (metric: km/h) for a locomotive, rev/min for a stationary engine.";
    bool Cutoffs = true;  // whether the command takes -c/--cutoffs
    std::string Csv;
    std::string Plot;
};

// The last lines of a map command's footer: the plan's limit and the check of its files.
inline constexpr const char* kPlanFooter =
    "\nA plan of more points than --max-points (default 1000000), or one whose results would not fit in\n"
    "memory, is refused before it runs (exit 2); --csv alone is written as the points finish. The files\n"
    "of --csv and --plot are checked before the plan runs.";

// -s, [-c,] -t, --cb, -j, --max-points, --csv, --json, --plot, -d and --units, in that order, after the
// command's own options.
void AddMapOptions(CLI::App& command, TCliContext& context, TMapArgs& args, const TMapOptionTexts& texts);

// UsageError when --json and --csv - would both write to standard output; FileError with
// the system's reason when --csv FILE or --plot FILE could not be written (WriteObstacle).
void CheckMapOutputs(const TMapArgs& args);

// The count of the LIST of `option`, counted without making its values; UsageError naming
// the option when it does not read.
std::size_t ListCount(const std::string& option, const std::string& text);
// The points of -s by -c (of a command that has it), times `more` (the engines compared,
// the values of a study).
std::size_t MapPointCount(const TMapArgs& args, std::size_t more = 1);
// Whether the outputs asked for need no more than one point at a time: --csv without
// --json or --plot, its rows (and the table's) written as the points finish.
bool StreamsPoints(const TMapArgs& args);
// UsageError, before anything is read or calculated, for a plan of more than --max-points
// points, saying the count and the option that allows it; and, unless StreamsPoints, for
// one whose results (and their JSON under --json) would not fit in the memory free.
void CheckPlanSize(const TMapArgs& args, std::size_t points);

// The speeds (as given, in the units shown: CalculatedSpeeds once the engine is known), the
// cut-offs (of a plan that has them), the cover temperature and the blast coefficient;
// UsageError naming the option of a list that does not read.
template <class Plan>
void ReadMapPoints(const TMapArgs& args, Plan& plan) {
    plan.Speeds = ListOf("--speeds", args.Speeds);
    if constexpr (requires { plan.CutoffPercent; })
        plan.CutoffPercent = ListOf("--cutoffs", args.Cutoffs);
    plan.TcoverC = args.Tcover;
    plan.Cb = args.Cb;
}

// The engine of --engine `name` in --dir, as the engine selector hands the name on (at most
// 29 characters); the store's messages on the error stream.
INDATA SelectMapEngine(const TMapArgs& args, const std::string& name, TCliContext& context);

// The plan's engine selected, and its speeds (given in --units) turned into the ones the
// calculation takes.
template <class Plan>
void SelectPlanEngine(const TMapArgs& args, const std::string& name, TCliContext& context, Plan& plan) {
    plan.Engine = SelectMapEngine(args, name, context);
    plan.Gear = StoredGear(args.Dir, plan.Engine);
    plan.Speeds = CalculatedSpeeds(plan.Speeds, plan.Engine, args.Units);
}

// The worker threads of -j, the steam table of --dir and the units of the points' messages.
TSweepOptions MapSweepOptions(const TMapArgs& args);

// "warning: <text>" on the error stream, one line each.
void PrintWarnings(std::ostream& err, const std::vector<std::string>& warnings);

// What a map command writes once it has its results.
struct TMapOutputs {
    std::function<void(std::ostream&)> Csv;
    std::function<nlohmann::ordered_json()> Json;
    std::function<void(std::ostream&)> Table;
    // The count of faults and the like on the error stream, after the table.
    std::function<void(std::ostream&)> Summary;
    // Draws --plot and returns the reason it could not, empty when it could; left empty
    // without --plot.
    std::function<std::string()> Plot;
};

// Where a map whose points are written as they finish (StreamsPoints) puts them: --csv in
// its file or on standard output, and the table on standard output unless the CSV is
// there. The file is created at once: FileError with the system's reason when it cannot.
class TMapStream {
  public:
    TMapStream(const TMapArgs& args, TCliContext& context);
    std::ostream& Csv() { return m_file ? m_file->Stream() : m_out; }
    // Null when the CSV goes to standard output.
    std::ostream* Table() { return m_file ? &m_out : nullptr; }
    // FileError when a write to the file failed.
    void Close();

  private:
    std::ostream& m_out;
    std::optional<TOutputFile> m_file;
};

// A point of `plan` at `index` as it finishes: its warnings on `err` after `prefix` (the
// progress bar cleared for them), its CSV row (none when cancelled), its line of the table;
// `faults` counts it when not ok.
void StreamMapPoint(TMapStream& stream, std::ostream& err, TProgressBar& bar, const TSweepPlan& plan,
                    std::size_t index, const TPointResult& point, TUnitSystem units, const std::string& prefix,
                    std::size_t& faults);

// --csv to its file or standard output, then --json or else the table (unless the CSV went
// to standard output), then the summary and the charts; CommandFailure when a file cannot
// be written or the charts cannot be drawn.
void WriteMapOutputs(const TMapArgs& args, TCliContext& context, const TMapOutputs& outputs);
