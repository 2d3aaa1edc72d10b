// steamcard-cli run: selects an engine as the engine definition form does, runs one
// calculation and prints it for people, as display texts or as JSON; optionally writes
// the indicator card and the result files.
#include <cerrno>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/FileAccess.h"
#include "base/Units.h"
#include "calc/PCalcUnit.h"
#include "calc/Point.h"
#include "cli/Commands.h"
#include "cli/RunReport.h"
#include "present/InputTexts.h"
#include "present/ResultsLog.h"

namespace fs = std::filesystem;

namespace {

struct TRunOptions {
    std::string Engine;  // at most 29 characters, as the engine selector hands it on
    TOperatingPoint Point{.Cb = 0.9};
    std::string Dir = ".";
    std::string Card;
    std::string Log;
    bool Json = false;
    bool Display = false;
    bool Results = false;
    TUnitSystem Units = TUnitSystem::Imperial;
};

// The card is written as PNG only: any other name is refused before calculating.
std::string PngName(std::string& name) {
    std::string extension = fs::path(name).extension().string();
    for (char& ch : extension)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    if (extension == ".png")
        return {};
    return "'" + name + "' is not a .png file name: the card is written as PNG only";
}

int RunEngine(TRunOptions& options, TCliContext& context) {
    // The name as the engine selector hands it on: at most 29 characters, as the store
    // itself searches for it.
    options.Engine = options.Engine.substr(0, kMaxNameLength);
    // The files asked for are checked before anything is calculated.
    for (const std::string* file : {&options.Card, &options.Log})
        if (!file->empty())
            RequireWritable(*file);
    const fs::path dir = options.Dir;
    TStreamMessages messages(context.Err);
    const INDATA engine = SelectEngine(dir, options.Engine, messages);
    // The point as given is what is printed and logged; a locomotive's speed is given in
    // the units shown, and calculated in mph.
    const TOperatingPoint& shown = options.Point;
    TOperatingPoint point = shown;
    if (engine.Loco != 0)
        point.Speed = GivenToImperial(shown.Speed, TQuantity::LocoSpeed, options.Units);

    TDisplaySlots slots;
    TPCalcUnit calc(slots, messages);  // closes the result files when it goes
    calc.SteamTableDir = dir;
    calc.Gear = StoredGear(dir, engine);
    TPointSteps steps;
    // An operating point the model cannot mean is refused at once, with the form's
    // message, before the result files are touched.
    steps.Accepted = [&] {
        std::string error;
        if (options.Results && !calc.OpenResultFiles(dir, RecordName(engine), error))
            throw CommandFailure(error);
    };
    steps.Starting = [&context, &options](const std::vector<TInputWarning>& inputWarnings) {
        for (const std::string& warning : InputWarningTexts(inputWarnings, options.Units))
            context.Err << "warning: " << warning << '\n';
    };
    TPointOutcome outcome = CalculatePoint(calc, engine, point, steps);
    if (outcome.Problem)
        throw InputCheckFailure(*outcome.Problem, options.Units);
    if (!outcome.FaultDetails.empty())
        throw CalculationFailure(outcome.FaultMessage, outcome.FaultDetails);
    if (outcome.Fault)
        std::rethrow_exception(outcome.Fault);
    // Figures no engine can deliver are printed all the same, after a warning that says so.
    const std::vector<std::string> resultWarnings = ResultWarningTexts(outcome.ResultWarnings, options.Units);
    for (const std::string& warning : resultWarnings) context.Err << "warning: " << warning << '\n';
    std::string logError;
    if (!options.Log.empty() && !AppendResultsLog(options.Log, calc, shown, logError, options.Units))
        throw CommandFailure(logError);

    // The card first: when it cannot be written, the error is all that is printed.
    errno = 0;
    if (!options.Card.empty() && !slots.IndCard.SavePng(options.Card))
        throw FileError(WriteFailure(options.Card, errno != 0 ? errno : EIO));
    if (options.Json) {
        PrintJson(context.Out, RunJson(calc, slots, options.Engine, shown,
                                       PointWarningTexts(outcome, options.Units), options.Units));
    } else if (options.Display) {
        PrintDisplayTexts(context.Out, slots);
    } else {
        PrintForPeople(context.Out, calc, slots, shown, options.Units);
    }
    // A result file that could not be written has been told on the error stream.
    return calc.ResultFileProblem.empty() ? kExitOk : kExitFailed;
}

std::function<int()> SetUpRun(CLI::App& command, TCliContext& context) {
    auto options = std::make_shared<TRunOptions>();
    TOperatingPoint& point = options->Point;
    command.add_option("-e,--engine", options->Engine, "Engine to calculate (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME")
        ->transform(TerminalName());
    AddRealOption(command, "-s,--speed", point.Speed,
                  "Speed: mph (metric: km/h) for a locomotive, rev/min for a stationary engine.")
        ->required();
    AddRealOption(command, "-c,--cutoff", point.CutoffPercent, "Cut-off in percent of the stroke.")
        ->required();
    AddRealOption(command, "-t,--tcover", point.Tcover, "Cylinder cover temperature, deg C.")->required();
    AddRealOption(command, "--cb", point.Cb, "Blast-pipe discharge coefficient (default 0.9).");
    AddDirOption(command, options->Dir);
    AddUnitsOption(command, options->Units);
    CLI::Option* json = AddJsonFlag(command, context, options->Json);
    command.add_flag("--display", options->Display, "Print the display form's texts as 'Name: text' lines.")
        ->excludes(json);
    command
        .add_option("--card", options->Card, "Write the indicator card as a PNG image (FILE ends in .png).")
        ->type_name("FILE")
        ->check(CLI::Validator(PngName, ""));
    command
        .add_option("--log", options->Log,
                    "Append a row of this calculation to the results log FILE (created with a header that "
                    "carries the units; never truncated; a row is only added to a log of its units).")
        ->type_name("FILE");
    command.add_flag("--results", options->Results,
                     "Write Results.txt and detail.txt into DIR afresh, for this one calculation.");
    return [options, &context] { return RunEngine(*options, context); };
}

}  // namespace

const TCommandEntry kRunCommand{
    "run", "Run one calculation of an engine and print its figures with their units.", SetUpRun};
