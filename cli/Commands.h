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

// Design studies.
// compare: the maps of several engines over the same points.
TCommand AddCompareCommand(CLI::App& app, TCliContext& context);
// derive: a new engine made from a stored one with some fields changed.
TCommand AddDeriveCommand(CLI::App& app, TCliContext& context);

// The boiler-limited curve.
TCommand AddEnvelopeCommand(CLI::App& app, TCliContext& context);

// study: one engine field given each of a list of values, over the same points.
TCommand AddStudyCommand(CLI::App& app, TCliContext& context);

// optimise: the values of some fields, within bounds, that use least steam for a duty.
TCommand AddOptimiseCommand(CLI::App& app, TCliContext& context);
