// The command-line front end: lists the engines of an engine file and runs one
// calculation on the same calculation object as the windows, printing its results.
#pragma once

#include <ostream>

// Runs `steamcard-cli` with its arguments, writing results to `out` and messages to
// `err`. Returns 0 after results, 1 when the calculation or a file failed, 2 for bad
// arguments.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err);
