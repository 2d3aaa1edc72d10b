// Writes steamcard-cli(1) to standard output; the build installs what it writes.
#include <iostream>

#include "cli/ManPage.h"

int main() {
    std::cout << CliManPage();
    return std::cout.flush() ? 0 : 1;
}
