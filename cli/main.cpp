// Entry of steamcard-cli.
#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    return RunCli(argc, argv, std::cout, std::cerr);
}
