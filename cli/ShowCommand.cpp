// steamcard-cli show: one engine's fields with their captions and units, or as JSON.
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "library/EngineText.h"

namespace {

struct TShowOptions {
    std::string Engine;
    std::string Dir = ".";
    bool Json = false;
    TUnitSystem Units = TUnitSystem::Imperial;
};

int ShowEngine(TShowOptions& options, TCliContext& context) {
    TStreamMessages messages(context.Err);
    const INDATA engine = SelectEngine(options.Dir, options.Engine.substr(0, kMaxNameLength), messages);
    if (options.Json) {
        context.Out << EngineJson(engine, options.Units) << '\n';
        return kExitOk;
    }
    PrintFieldTexts(context.Out, EngineFieldTexts(engine, options.Units));
    return kExitOk;
}

std::function<int()> SetUpShow(CLI::App& command, TCliContext& context) {
    auto options = std::make_shared<TShowOptions>();
    command.add_option("-e,--engine", options->Engine, "Engine to show (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME")
        ->transform(TerminalName());
    AddDirOption(command, options->Dir);
    AddUnitsOption(command, options->Units);
    AddJsonFlag(command, context, options->Json);
    return [options, &context] { return ShowEngine(*options, context); };
}

}  // namespace

const TCommandEntry kShowCommand{"show", "Print one engine's fields with their captions and units.",
                                 SetUpShow};
