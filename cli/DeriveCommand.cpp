// steamcard-cli derive: a new engine made from a stored one with some fields changed, each
// value checked as an import checks it, stored through the library's atomic rewrite.
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "calc/InputChecks.h"
#include "cli/Commands.h"
#include "library/EngineText.h"
#include "library/EngineVariant.h"
#include "library/GearStore.h"
#include "library/Shed.h"
#include "present/InputTexts.h"

namespace {

struct TDeriveOptions {
    std::string Base;
    std::vector<std::string> Settings;
    std::string Name;
    std::string Dir = ".";
    bool Replace = false;
    bool Json = false;
};

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
    return text;
}

int DeriveEngine(const TDeriveOptions& options, TCliContext& context) {
    // Everything the arguments say is checked before the library is read.
    const TFieldSettings settings = ParseFieldSettings(options.Settings);
    if (!settings.Problems.empty())
        throw UsageError("--set: " + Joined(settings.Problems));
    std::string name;
    if (const auto problem = EngineNameProblem(Latin1ToUtf8(options.Name), name))
        throw UsageError("--name " + *problem);

    TStreamMessages messages(context.Err);
    TShed shed(EngineFile(options.Dir).string(), messages);
    shed.ReadAll();
    const INDATA base = SelectEngine(options.Dir, options.Base.substr(0, kMaxNameLength), messages);
    const INDATA variant = DeriveEngine(base, settings.Settings, name);
    // The form asks whether to store an engine the calculation would refuse; no one is here
    // to answer, so the question is declined.
    if (const std::optional<TInputProblem> problem = FindEngineProblem(variant))
        throw InputCheckError(problem->Field, InputProblemText(*problem) + ": the variant was not stored");

    if (LibraryHolds(shed, name) && !options.Replace)
        throw CommandFailure("Engine '" + Latin1ToUtf8(options.Name) + "' is already stored in '" + shed.FileName() +
                             "' (--replace replaces it)");
    if (!StoreVariant(shed, variant))
        throw CommandFailure("the variant was not stored in '" + shed.FileName() + "'");
    // The variant has its base's valve gear (none, when the base has none).
    CopyEngineGear(shed.FileName(), RecordName(base), name);

    if (options.Json) {
        nlohmann::ordered_json stored;
        stored["base"] = Latin1ToUtf8(RecordName(base));
        stored["engine"] = nlohmann::ordered_json::parse(EngineJson(variant));
        PrintJson(context.Out, stored);
    }
    context.Err << "Engine '" << Latin1ToUtf8(options.Name) << "' stored in '" << shed.FileName() << "', made from '"
                << Latin1ToUtf8(RecordName(base)) << "'\n";
    return kExitOk;
}

std::function<int()> SetUpDerive(CLI::App& command, TCliContext& context) {
    auto options = std::make_shared<TDeriveOptions>();
    command.add_option("-e,--engine", options->Base, "The engine the variant is made from (exact name).")
        ->required()
        ->type_name("BASE")
        ->transform(TerminalName());
    command
        .add_option("--set", options->Settings,
                    "Fields to change, by their keys in the library's CSV and JSON in either unit system "
                    "(lap_in or lap_mm, po_psig or po_bar_g, nc, ...); each value is read in its key's unit "
                    "and checked as import checks it. Repeatable.")
        ->required()
        ->delimiter(',')
        ->type_name("KEY=VALUE[,KEY=VALUE...]");
    command.add_option("-n,--name", options->Name, "The variant's name: 1 to 29 Latin-1 characters.")
        ->required()
        ->type_name("NEW")
        ->transform(TerminalName());
    AddDirOption(command, options->Dir);
    command.add_flag("--replace", options->Replace,
                     "Replace, in its place, a stored engine of that name (otherwise the name must be new).");
    AddJsonFlag(command, context, options->Json);
    return [options, &context] { return DeriveEngine(*options, context); };
}

}  // namespace

const TCommandEntry kDeriveCommand{
    "derive",
    "Store a new engine made from a stored one with the given fields changed (a variant); every "
    "other field, and the base, stay as they are.",
    SetUpDerive};
