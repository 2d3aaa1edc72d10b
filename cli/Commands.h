// The subcommands of steamcard-cli, one source file each; RunCli adds them in this order.
#pragma once

#include <functional>
#include <vector>

#include "cli/Common.h"

// A subcommand as the program's --help lists it, its name and one line, and what gives the
// subcommand `command` its options and footer and returns what it does once parsed.
struct TCommandEntry {
    const char* Name;
    const char* Description;
    std::function<int()> (*SetUp)(CLI::App& command, TCliContext& context);
};

// The program's options and every subcommand on `app`, each with all its options, as the
// manual page describes them.
std::vector<TCommand> SetUpCli(CLI::App& app, TCliContext& context);

extern const TCommandEntry kListCommand;
extern const TCommandEntry kRunCommand;
extern const TCommandEntry kSweepCommand;
extern const TCommandEntry kShowCommand;
extern const TCommandEntry kEventsCommand;
extern const TCommandEntry kExportCommand;
extern const TCommandEntry kImportCommand;

// Design studies.
// compare: the maps of several engines over the same points.
extern const TCommandEntry kCompareCommand;
// derive: a new engine made from a stored one with some fields changed.
extern const TCommandEntry kDeriveCommand;

// The boiler-limited curve.
extern const TCommandEntry kEnvelopeCommand;

// study: one engine field given each of a list of values, over the same points.
extern const TCommandEntry kStudyCommand;

// optimise: the values of some fields, within bounds, that use least steam for a duty.
extern const TCommandEntry kOptimiseCommand;

// report: the engine report, one PDF of the engine, its points, its map and its curve.
extern const TCommandEntry kReportCommand;
// gear: an engine's valve gear shown, set or cleared.
extern const TCommandEntry kGearCommand;
