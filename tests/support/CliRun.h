// steamcard-cli run in-process as a shell would start it, its two streams captured.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/Cli.h"

namespace testsupport {

// Runs the arguments after the program's name; returns the exit code.
inline int RunCliCapturing(std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.begin(), "steamcard-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream o, e;
    const int code = RunCli(static_cast<int>(args.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return code;
}

// What a run gave: its exit code and its two streams.
struct CliRun {
    int code = 0;
    std::string out, err;
};

inline CliRun Cli(std::vector<std::string> args) {
    CliRun run;
    run.code = RunCliCapturing(std::move(args), run.out, run.err);
    return run;
}

}  // namespace testsupport
