// The options, settings and outputs the map commands share.
#include "cli/MapCommand.h"

void AddMapOptions(CLI::App& command, TCliContext& context, TMapArgs& args, const TMapOptionTexts& texts) {
    command.add_option("-s,--speeds", args.Speeds, texts.Speeds)->required()->type_name("LIST");
    if (texts.Cutoffs)
        command.add_option("-c,--cutoffs", args.Cutoffs, "Cut-offs in percent of the stroke.")
            ->required()
            ->type_name("LIST");
    AddRealOption(command, "-t,--tcover", args.Tcover, "Cylinder cover temperature, deg C.")->required();
    AddRealOption(command, "--cb", args.Cb, "Blast-pipe discharge coefficient (default 0.9).");
    command.add_option("-j,--jobs", args.Jobs, "Worker threads (default: one per hardware thread).")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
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
