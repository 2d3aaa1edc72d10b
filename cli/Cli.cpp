// steamcard-cli on CLI11: the program's options, the subcommands, and the one place
// where every failure becomes its exit code, its message on standard error and, under
// --json, an error object on standard output.
#include "cli/Cli.h"

#include <exception>
#include <iterator>
#include <new>

#include "base/Errors.h"
#include "cli/Commands.h"
#include "cli/TerminalText.h"
#include "steamcard/Version.h"

namespace {

constexpr const char* kFooter =
    "run selects an engine as the engine definition form does: of several records of one\n"
    "name, the one nearest the start of the file. list sorts the names byte-wise, as the\n"
    "selector does; a name stored twice is listed twice. BINPSTM.BIN is looked for in DIR,\n"
    "then beside the program, then in ../share/steamcard from the program.\n"
    "Numbers are read with '.' as the decimal separator. Engine names are read and printed in\n"
    "the locale's character set (JSON is UTF-8); a name must fit Latin-1, as the library keeps it.\n"
    "Exit codes: 0 results printed; 1 the calculation was abandoned (arithmetic fault, engine\n"
    "not found, steam table missing, iteration limit) or a file could not be read or written;\n"
    "2 bad arguments.";

constexpr const TCommandEntry* kCommands[] = {&kListCommand, &kRunCommand, &kSweepCommand, &kShowCommand,
                                              &kEventsCommand, &kExportCommand, &kImportCommand,
                                              // design studies
                                              &kCompareCommand, &kDeriveCommand, &kStudyCommand,
                                              // the boiler-limited curve
                                              &kEnvelopeCommand,
                                              // optimising an engine for a duty
                                              &kOptimiseCommand,
                                              &kReportCommand,
                                              // the valve gear beside the record
                                              &kGearCommand};

void SetUpApp(CLI::App& app) {
    app.name("steamcard-cli");
    app.description("steamcard-cli: indicated performance of steam-engine cylinders from the command line.");
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("steamcard-cli ") + kSteamcardVersion,
                         "Print the version and exit.");
    app.set_help_flag("-h,--help", "Print this text (after a command: that command's options) and exit.");
    app.require_subcommand(0, 1);  // none is told below, naming the commands
}

int Fail(TCliContext& context, const std::string& message, int code, const std::string& field = {},
         const std::string& details = {}) {
    context.Err << "steamcard-cli: " << message << '\n';
    if (!details.empty())
        context.Err << details << '\n';
    if (code == kExitUsage)
        context.Err << "Run 'steamcard-cli --help' for the commands and their options.\n";
    if (context.JsonRequested())
        PrintJsonError(context.Out, message, field, details, code);
    return code;
}

}  // namespace

std::vector<TCommand> SetUpCli(CLI::App& app, TCliContext& context) {
    SetUpApp(app);
    std::vector<TCommand> commands;
    for (const TCommandEntry* entry : kCommands) {
        CLI::App* command = app.add_subcommand(entry->Name, entry->Description);
        commands.push_back({command, entry->SetUp(*command, context)});
    }
    return commands;
}

namespace {

// Every subcommand with its name and description, enough for the program's --help and for
// finding the one given; a subcommand gets its options only once the parser reaches it, so
// that a run sets up one command's options rather than all of them.
std::vector<TCommand> SetUpCliOnDemand(CLI::App& app, TCliContext& context) {
    SetUpApp(app);
    std::vector<TCommand> commands(std::size(kCommands));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const TCommandEntry& entry = *kCommands[i];
        CLI::App* command = app.add_subcommand(entry.Name, entry.Description);
        TCommand& set = commands[i];
        set.App = command;
        command->preparse_callback(
            [&set, &entry, &context](std::size_t) { set.Execute = entry.SetUp(*set.App, context); });
    }
    return commands;
}

// The program on streams that take its text as UTF-8.
int RunCliOn(int argc, char** argv, std::ostream& out, std::ostream& err, std::function<void()> outIsJson) {
    TCliContext context{out, err, {}, std::move(outIsJson)};
    CLI::App app;
    std::vector<TCommand> commands = SetUpCliOnDemand(app, context);  // set up as parsed

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e, out, err);  // --help, --version: the text on standard output
    } catch (const CLI::ParseError& e) {
        return Fail(context, e.what(), kExitUsage);
    }
    if (context.JsonRequested())
        context.WritingJson();

    try {
        for (const TCommand& command : commands)
            if (command.App->parsed())
                return command.Execute();
        std::string names;
        for (const TCommand& command : commands)
            names += (names.empty() ? "" : ", ") + command.App->get_name();
        return Fail(context, "a command is required: " + names, kExitUsage);
    } catch (const UsageError& e) {
        return Fail(context, e.what(), kExitUsage);
    } catch (const InputCheckError& e) {
        return Fail(context, e.what(), kExitFailed, e.Field());
    } catch (const CalculationFailure& e) {
        return Fail(context, e.what(), kExitFailed, {}, e.Details());
    } catch (const SteamFileError& e) {
        return Fail(context, e.what(), kExitFailed, {}, e.Details());
    } catch (const std::bad_alloc&) {
        return Fail(context, kOutOfMemoryMessage, kExitFailed);
    } catch (const std::exception& e) {
        return Fail(context, e.what(), kExitFailed);
    }
}

}  // namespace

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Names are typed and read in the terminal's character set; the program's text is UTF-8.
    const std::string codeset = TerminalCodeset();
    if (IsUtf8Codeset(codeset))
        return RunCliOn(argc, argv, out, err, {});
    // The streams stay the ones given (the progress bar knows standard error by them).
    TTerminalStream terminalOut(out, codeset);
    TTerminalStream terminalErr(err, codeset);
    return RunCliOn(argc, argv, out, err, [&terminalOut] { terminalOut.Text().Raw(); });
}
