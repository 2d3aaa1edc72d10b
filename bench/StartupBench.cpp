// Start-up of steamcard-cli as a script meets it: the process spawned and waited for, here
// with --version, which loads the program and its libraries and does nothing else.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "library/ProgramFiles.h"

extern char** environ;

namespace {

void CliStartup(benchmark::State& state) {
    const std::string cli = (ExecutableFolder() / "steamcard-cli").string();
    std::string arg0 = cli;
    std::string version = "--version";
    char* argv[] = {arg0.data(), version.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, cli.c_str(), &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError(("cannot start " + cli).c_str());
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError((cli + " --version failed").c_str());
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

}  // namespace

BENCHMARK(CliStartup)->Unit(benchmark::kMillisecond)->UseRealTime();
