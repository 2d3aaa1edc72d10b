// The subcommands of steamcard-cli, one source file each; RunCli adds them in this order.
#pragma once

#include "cli/Common.h"

TCommand AddListCommand(CLI::App& app, TCliContext& context);
TCommand AddRunCommand(CLI::App& app, TCliContext& context);
