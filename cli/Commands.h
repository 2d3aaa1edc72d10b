// The subcommands of steamcard-cli, one source file each; RunCli adds them in this order.
#pragma once

#include <vector>

#include "cli/Common.h"

// The program's options and every subcommand on `app`, as --help describes them.
std::vector<TCommand> SetUpCli(CLI::App& app, TCliContext& context);

TCommand AddListCommand(CLI::App& app, TCliContext& context);
TCommand AddRunCommand(CLI::App& app, TCliContext& context);
TCommand AddSweepCommand(CLI::App& app, TCliContext& context);
TCommand AddShowCommand(CLI::App& app, TCliContext& context);
TCommand AddEventsCommand(CLI::App& app, TCliContext& context);
TCommand AddExportCommand(CLI::App& app, TCliContext& context);
TCommand AddImportCommand(CLI::App& app, TCliContext& context);

// Parameter studies.
TCommand AddStudyCommand(CLI::App& app, TCliContext& context);
